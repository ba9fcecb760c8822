// The ODBC API beside Qt's ODBC driver: the handle of a QODBC connection,
// statements on it, and the driver's diagnostics as text. Internal to the
// engine: no header a user of the engine includes names the ODBC types.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <QString>
#include <functional>
#include <optional>

class QSqlDatabase;
class QSqlQuery;

namespace strandix {

// Qt's ODBC driver speaks UTF-16 to the driver manager; so do we.
static_assert(sizeof(SQLWCHAR) == 2, "unixODBC built with 2-byte SQLWCHAR");

// The connection handle of an open QODBC connection; nullptr for any other.
SQLHDBC OdbcConnectionHandle(const QSqlDatabase& db);

// A text the driver reports about connection (SQLGetInfoW: SQL_DBMS_NAME,
// ...); empty when it reports none.
QString OdbcInfoText(SQLHDBC connection, SQLUSMALLINT what);

// The statement handle of a QODBC query, which it has from its prepare on;
// SQL_NULL_HSTMT for none.
SQLHSTMT OdbcStatementHandle(const QSqlQuery& query);
// SQLCancel on that handle, callable from any thread; empty for none.
std::function<void()> OdbcStatementStop(const QSqlQuery& query);

// "[driver] message (SQLSTATE)" of every diagnostic record of handle.
QString OdbcDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle);

// A UTF-16 copy of text that lives as long as the value, for the ODBC
// functions' SQLWCHAR* arguments.
class TOdbcText {
 public:
  explicit TOdbcText(const QString& text) : text_(text) {}
  SQLWCHAR* data() {
    return const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(text_.utf16()));
  }
  SQLSMALLINT length() const { return SQLSMALLINT(text_.size()); }

 private:
  QString text_;
};

// A statement of its own on a connection, freed with the value. A call that
// fails raises EDBEngineError naming label and what was asked, with the
// driver's words. A cancel of the work stops the call that runs (SQLCancel)
// and lets no other start.
class TOdbcStatement {
 public:
  TOdbcStatement(SQLHDBC connection, const QString& label);
  ~TOdbcStatement();
  TOdbcStatement(const TOdbcStatement&) = delete;
  TOdbcStatement& operator=(const TOdbcStatement&) = delete;

  SQLHSTMT handle() const { return statement_; }
  // call made on the statement, stopped by a cancel of the work while it
  // runs; raises EAbort when the work was cancelled before.
  SQLRETURN run(const std::function<SQLRETURN(SQLHSTMT)>& call);
  // The same, raising when call fails; what: "Listing the tables".
  void call(const QString& what, const std::function<SQLRETURN(SQLHSTMT)>& call);
  // Raises when r is an error.
  void check(SQLRETURN r, const QString& what) const;
  // The next row of the result; false after the last.
  bool fetch(const QString& what);
  // A column of the current row (1-based); null for SQL NULL.
  QString text(SQLUSMALLINT column, const QString& what);
  std::optional<qint64> number(SQLUSMALLINT column, const QString& what);
  // Ends the result, so that the statement can run another call.
  void closeResult();

 private:
  SQLHSTMT statement_ = SQL_NULL_HSTMT;
  QString label_;
};

}  // namespace strandix
