/*
 * Wraps one prepared SQLite statement. Every failing call ends in failed, which resets the
 * statement and hands the SQL and SQLite's message to the Failure handler. Callers therefore see
 * either rows or a raised error.
 */
#include "platform/store/SqliteStatement.h"

#include <QByteArray>
#include <cstdlib>

namespace strandix::store {

TSqliteStatement::TSqliteStatement(sqlite3* db, const char* sql, const Failure& fail)
    : db_(db), sql_(sql), fail_(fail) {
  // On a failed prepare stmt_ stays null, so failed does not reset it.
  if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) failed();
}

TSqliteStatement::~TSqliteStatement() { sqlite3_finalize(stmt_); }

void TSqliteStatement::check(int rc) {
  if (rc != SQLITE_OK) failed();
}

void TSqliteStatement::failed() {
  const QString why = QString::fromUtf8(sqlite3_errmsg(db_));
  // A failed statement must not keep its transaction or lock alive.
  if (stmt_) sqlite3_reset(stmt_);
  fail_(QString::fromLatin1(sql_), why);
  // The handler is expected to throw; if it returns, the program ends here.
  std::abort();  // the handler raises; never reached
}

void TSqliteStatement::bind(int index, const QString& value) {
  const QByteArray utf8 = value.toUtf8();
  // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is gone when bind returns.
  check(sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()),
                          SQLITE_TRANSIENT));
}

bool TSqliteStatement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // No return follows because failed never returns.
  failed();
}

void TSqliteStatement::run() {
  while (step()) {
  }
  reset();
}

void TSqliteStatement::reset() {
  sqlite3_reset(stmt_);
  // Bindings go back to NULL as well, so no parameter leaks into the next use.
  sqlite3_clear_bindings(stmt_);
}

QString TSqliteStatement::text(int column) const {
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return QString::fromUtf8(data, sqlite3_column_bytes(stmt_, column));
}

}  // namespace strandix::store

namespace strandix::store {

std::string_view TSqliteStatement::utf8(int column) const {
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  // A NULL column gives an empty view rather than a null pointer.
  return {data ? data : "", static_cast<size_t>(sqlite3_column_bytes(stmt_, column))};
}

}  // namespace strandix::store
