// The ODBC row of the driver table: the connection string an alias makes,
// the form the login fields take, and the facts of the server a
// connection reached.
#pragma once

#include <QString>

class QSqlDatabase;

namespace strandix {

struct TDriverInfo;
class TParams;

// A unixODBC data source, or a driver (its odbcinst.ini name) with the
// server and database given by SERVER NAME and DATABASE NAME.
inline const QString kOdbcDsn = QStringLiteral("DSN");
inline const QString kOdbcDriver = QStringLiteral("DRIVER");

// The connection string of an alias: DSN or DRIVER, SERVER and PORT from
// SERVER NAME ("host[:port]"), DATABASE, and the options that make the
// drivers here stream a result instead of reading it whole. Never the user
// name or password: those travel in Qt's login fields. Raises
// EDatabaseError for an alias naming neither DSN nor DRIVER.
QString OdbcConnectionString(const TParams& params);
// The connection string of params, and the login fields db holds braced
// where they need it.
void ConfigureOdbc(QSqlDatabase& db, const TParams& params);
// A value as a connection string holds it: between braces when it holds
// what would end it or start another keyword.
QString OdbcLoginText(const QString& value);
// The row of the server an open QODBC connection reached: its dialect,
// version, identifier quote and, for an engine we also reach natively,
// that engine's facts. Rows are kept for the process's life, one per kind
// of server met.
const TDriverInfo* OdbcConnectionFacts(const QSqlDatabase& db);
// The same from what a driver reports, for a server reached or not.
const TDriverInfo* OdbcFactsOf(const QString& dbmsName, const QString& dbmsVersion,
                               const QString& identifierQuote);

}  // namespace strandix
