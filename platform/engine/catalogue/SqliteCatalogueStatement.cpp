/*
 * Wraps one SQLite prepared statement for the catalogue readers. The constructor takes the raw
 * sqlite3 handle from the Qt driver, counts the statement, prepares the SQL and binds each given
 * string as UTF-8 text. The caller then steps rows with next() and reads columns with utf8, text,
 * integer or isNull. Any SQLite error goes through failed(), which raises a catalogue error with
 * the server's message.
 */
#include "platform/engine/catalogue/SqliteCatalogueStatement.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include "platform/engine/DriverHandle.h"
#include "platform/engine/catalogue/CatalogueQuery.h"

namespace strandix {

sqlite3* SqliteConnectionHandle(const QSqlDatabase& db) {
  sqlite3* handle = nullptr;
  return DriverHandle(db, {"sqlite3*"}, &handle) ? handle : nullptr;
}

TSqliteCatalogueStatement::TSqliteCatalogueStatement(QSqlDatabase& db, const QByteArray& sql,
                                                     int& counter, const QStringList& bound)
    : db_(db), handle_(SqliteConnectionHandle(db)), cancellable_(ServerStop(db)) {
  // Counted before any check, so a statement that fails to prepare still counts.
  ++counter;
  if (!handle_) RaiseCatalogueError(db_, QStringLiteral("the connection is not open"));
  sqlite3_stmt* stmt = nullptr;
  const int prepared =
      sqlite3_prepare_v2(handle_, sql.constData(), int(sql.size()), &stmt, nullptr);
  // Owned before the result is checked, so a partly made statement is finalized too.
  stmt_.reset(stmt);
  if (prepared != SQLITE_OK) failed();
  for (int i = 0; i < bound.size(); ++i) {
    const QByteArray value = bound[i].toUtf8();
    // Parameters are numbered from 1; SQLITE_TRANSIENT makes SQLite copy the bytes, since value
    // dies at the end of each pass.
    if (sqlite3_bind_text(stmt_.get(), i + 1, value.constData(), int(value.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK)
      failed();
  }
}

void TSqliteCatalogueStatement::TFinalize::operator()(sqlite3_stmt* stmt) const {
  sqlite3_finalize(stmt);
}

bool TSqliteCatalogueStatement::next() {
  const int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) failed();
  return false;
}

std::string_view TSqliteCatalogueStatement::utf8(int column) const {
  // The view points into SQLite's buffer and lasts only until the next step; a NULL column reads
  // as empty.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_.get(), column));
  if (!data) return {};
  return {data, size_t(sqlite3_column_bytes(stmt_.get(), column))};
}

QString TSqliteCatalogueStatement::text(int column) const {
  const std::string_view value = utf8(column);
  return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

int TSqliteCatalogueStatement::integer(int column) const {
  return sqlite3_column_int(stmt_.get(), column);
}

bool TSqliteCatalogueStatement::isNull(int column) const {
  return sqlite3_column_type(stmt_.get(), column) == SQLITE_NULL;
}

void TSqliteCatalogueStatement::failed() {
  // Read before the reset, so the message is the failing call's.
  const QString server = QString::fromUtf8(sqlite3_errmsg(handle_)).trimmed();
  // A failed statement must not hold its read transaction open.
  if (stmt_) sqlite3_reset(stmt_.get());
  RaiseCatalogueError(db_, server);
}

}  // namespace strandix
