/*
 * Reaches the raw ODBC handles that sit behind Qt's QODBC driver and runs statements on them. The
 * handle getters unwrap the QVariant the Qt driver or result gives, and only when its type is
 * SQLHANDLE. TOdbcStatement allocates a statement of its own on a connection. Each call runs while
 * SQLCancel on that statement is registered as the stop, and any failing return becomes an
 * EDBEngineError worded by OdbcDiagnostics. The expected order is: run or call, then fetch row by
 * row, then text or number for the columns of the current row, then closeResult before the next
 * call.
 */
#include "platform/engine/odbc/OdbcApi.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#include "platform/engine/Cancel.h"
#include "platform/engine/EngineErrors.h"

namespace strandix {

SQLHDBC OdbcConnectionHandle(const QSqlDatabase& db) {
  // Other drivers' handles have other types, and a closed connection has no usable handle.
  if (db.driverName() != QLatin1String("QODBC") || !db.isOpen() || !db.driver()) return nullptr;
  const QVariant handle = db.driver()->handle();
  if (handle.metaType() != QMetaType::fromType<SQLHANDLE>()) return nullptr;
  return *static_cast<const SQLHANDLE*>(handle.constData());
}

QString OdbcInfoText(SQLHDBC connection, SQLUSMALLINT what) {
  SQLWCHAR buffer[256] = {};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfoW(connection, what, buffer, sizeof buffer, &length))) return {};
  // SQLGetInfoW reports bytes, so halving gives characters, capped to leave the terminating zero.
  // A truncated 600-byte report yields 255 characters.
  const int chars = std::min<int>(length / 2, int(std::size(buffer)) - 1);
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), chars);
}

SQLHSTMT OdbcStatementHandle(const QSqlQuery& query) {
  const QVariant handle = query.result() ? query.result()->handle() : QVariant();
  if (handle.metaType() != QMetaType::fromType<SQLHANDLE>()) return SQL_NULL_HSTMT;
  return *static_cast<const SQLHANDLE*>(handle.constData());
}

std::function<void()> OdbcStatementStop(const QSqlQuery& query) {
  const SQLHSTMT statement = OdbcStatementHandle(query);
  if (statement == SQL_NULL_HSTMT) return {};
  return [statement] { SQLCancel(statement); };
}

QString OdbcDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
  QStringList records;
  // Diagnostic records are numbered from 1; the loop ends at the first number SQLGetDiagRecW does
  // not answer with success.
  for (SQLSMALLINT i = 1;; ++i) {
    SQLWCHAR state[6] = {};
    SQLWCHAR message[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    const SQLRETURN r = SQLGetDiagRecW(handleType, handle, i, state, &native, message,
                                       SQLSMALLINT(std::size(message)), &length);
    if (!SQL_SUCCEEDED(r)) break;
    // Here the length counts characters, and it is capped to the buffer for a message that was cut
    // short.
    const int shown = std::min<int>(length, int(std::size(message)) - 1);
    records << QStringLiteral("%1 (%2)").arg(
        QString::fromUtf16(reinterpret_cast<const char16_t*>(message), shown).trimmed(),
        QString::fromUtf16(reinterpret_cast<const char16_t*>(state), 5));
  }
  return records.isEmpty() ? QStringLiteral("the ODBC driver gave no reason")
                           : records.join(QStringLiteral("; "));
}

TOdbcStatement::TOdbcStatement(SQLHDBC connection, const QString& label) : label_(label) {
  if (!connection)
    throw EDBEngineError(QStringLiteral("No ODBC connection is open (%1)").arg(label));
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement_))) {
    const QString server = OdbcDiagnostics(SQL_HANDLE_DBC, connection);
    // Reset so the destructor frees no handle that was never allocated.
    statement_ = SQL_NULL_HSTMT;
    throw EDBEngineError(
        QStringLiteral("Cannot make an ODBC statement (%1): %2").arg(label, server), server);
  }
}

TOdbcStatement::~TOdbcStatement() {
  if (statement_ != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, statement_);
}

SQLRETURN TOdbcStatement::run(const std::function<SQLRETURN(SQLHSTMT)>& call) {
  // Between calls no stop is registered: SQLCancel on a statement that runs
  // nothing closes its result, under the next call of the worker's thread.
  const SQLHSTMT statement = statement_;
  // The handle is captured by value, so the stop needs nothing from this object.
  TCancellable cancellable([statement] { SQLCancel(statement); });
  return call(statement_);
}

void TOdbcStatement::call(const QString& what, const std::function<SQLRETURN(SQLHSTMT)>& call) {
  check(run(call), what);
}

void TOdbcStatement::check(SQLRETURN r, const QString& what) const {
  // SQL_NO_DATA passes, for example an UPDATE that matched no rows or a result with no more rows.
  if (SQL_SUCCEEDED(r) || r == SQL_NO_DATA) return;
  const QString server = OdbcDiagnostics(SQL_HANDLE_STMT, statement_);
  throw EDBEngineError(QStringLiteral("%1 failed (%2): %3").arg(what, label_, server), server);
}

bool TOdbcStatement::fetch(const QString& what) {
  const SQLRETURN r = run(&SQLFetch);
  // The end of the rows is reported as false, not raised as an error.
  if (r == SQL_NO_DATA) return false;
  check(r, what);
  return true;
}

QString TOdbcStatement::text(SQLUSMALLINT column, const QString& what) {
  QString value;
  SQLWCHAR buffer[512];
  for (;;) {
    SQLLEN indicator = 0;
    const SQLRETURN r =
        SQLGetData(statement_, column, SQL_C_WCHAR, buffer, sizeof buffer, &indicator);
    // Returned once every part of the column has been read by earlier calls.
    if (r == SQL_NO_DATA) break;
    check(r, what);
    if (indicator == SQL_NULL_DATA) return QString();
    // A longer value comes in parts, each but the last filling the buffer
    // but for its terminating zero.
    const qsizetype room = qsizetype(std::size(buffer)) - 1;
    // indicator gives the bytes still left before this part. For a 1500-character value it reads
    // 3000, so 511 characters are taken; then 989 characters remain and 511 more are taken; then
    // 478 remain, which fit, and SQL_SUCCESS ends the loop.
    const qsizetype got =
        indicator == SQL_NO_TOTAL || indicator / 2 > room ? room : qsizetype(indicator / 2);
    value += QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), got);
    if (r == SQL_SUCCESS) break;
  }
  // An empty but non-null string keeps an empty value apart from SQL NULL.
  if (value.isNull()) value = QLatin1String("");
  return value;
}

std::optional<qint64> TOdbcStatement::number(SQLUSMALLINT column, const QString& what) {
  SQLBIGINT value = 0;
  SQLLEN indicator = 0;
  // The driver converts the column to a 64-bit integer; a value it cannot convert fails the check.
  check(SQLGetData(statement_, column, SQL_C_SBIGINT, &value, sizeof value, &indicator), what);
  if (indicator == SQL_NULL_DATA) return std::nullopt;
  return qint64(value);
}

// SQL_CLOSE drops the pending rows but keeps the statement handle for reuse.
void TOdbcStatement::closeResult() { SQLFreeStmt(statement_, SQL_CLOSE); }

}  // namespace strandix
