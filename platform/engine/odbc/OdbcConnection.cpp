#include "platform/engine/odbc/OdbcConnection.h"

#include <QHash>
#include <QMutex>
#include <QSqlDatabase>
#include <QStringList>
#include <deque>

#include "platform/engine/Drivers.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/Params.h"
#include "platform/engine/odbc/OdbcApi.h"
#include "platform/engine/odbc/OdbcDbms.h"

namespace strandix {

namespace {

const QString kServerName = QStringLiteral("SERVER NAME");
const QString kDatabaseName = QStringLiteral("DATABASE NAME");

// psqlODBC reads a result whole unless it fetches through a cursor, and
// hands booleans over as text unless told otherwise; MariaDB's driver
// reads a result whole unless told not to cache it. A driver ignores the
// keywords it does not know.
const QStringList kStreamingOptions = {QStringLiteral("UseDeclareFetch=1"),
                                       QStringLiteral("BoolsAsChar=0"),
                                       QStringLiteral("NO_CACHE=1")};

bool NeedsBraces(const QString& value) {
  if (value.isEmpty()) return false;
  if (value.front().isSpace() || value.back().isSpace()) return true;
  for (const QChar c : value)
    if (c == u';' || c == u'{' || c == u'}' || c == u'=') return true;
  return false;
}

QString Braced(const QString& value) {
  QString inner = value;
  inner.replace(QStringLiteral("}"), QStringLiteral("}}"));
  return u'{' + inner + u'}';
}

// OFFSET..FETCH came with SQL Server 2012 (11), Oracle 12c and DB2 11.1;
// Sybase, Informix and Access read no such range.
bool ReadsStandardRowRanges(const QString& dialect, const QString& version) {
  const int major = version.section(u'.', 0, 0).trimmed().toInt();
  if (dialect == QLatin1String("MSSQL")) return major >= 11;
  if (dialect == QLatin1String("ORACLE")) return major >= 12;
  if (dialect == QLatin1String("DB2")) return major >= 11;
  // A server nothing is known of: the standard's form, which newer
  // servers read.
  return dialect == QLatin1String("ODBC");
}

}  // namespace

QString OdbcLoginText(const QString& value) { return NeedsBraces(value) ? Braced(value) : value; }

QString OdbcConnectionString(const TParams& params) {
  QStringList parts;
  const QString dsn = params.value(kOdbcDsn).trimmed();
  const QString driver = params.value(kOdbcDriver).trimmed();
  if (!dsn.isEmpty())
    parts << QStringLiteral("DSN=") + OdbcLoginText(dsn);
  else if (!driver.isEmpty())
    parts << QStringLiteral("DRIVER=") + Braced(driver);
  else
    throw EDatabaseError(
        QStringLiteral("An ODBC alias names a data source (DSN) or a driver "
                       "(DRIVER); this one names neither"));
  const QString server = params.value(kServerName).trimmed();
  if (!server.isEmpty()) {
    const qsizetype colon = server.lastIndexOf(u':');
    bool numeric = false;
    if (colon > 0) server.mid(colon + 1).toInt(&numeric);
    parts << QStringLiteral("SERVER=") + OdbcLoginText(numeric ? server.left(colon) : server);
    if (numeric) parts << QStringLiteral("PORT=") + server.mid(colon + 1);
  }
  const QString database = params.value(kDatabaseName).trimmed();
  if (!database.isEmpty()) parts << QStringLiteral("DATABASE=") + OdbcLoginText(database);
  parts << kStreamingOptions;
  const QString text = parts.join(u';');
  // Qt's driver reads a string holding ".dsn" as a file data source, and
  // puts "DSN=" in front of one that names no driver or server.
  if (text.contains(QLatin1String(".dsn"), Qt::CaseInsensitive))
    throw EDatabaseError(QStringLiteral("The ODBC connection holds \".dsn\" (in %1), which Qt's "
                                        "ODBC driver reads as a file data source")
                             .arg(dsn.isEmpty()
                                      ? QStringLiteral("the driver, server or database name")
                                      : QStringLiteral("the data source name")));
  if (!dsn.isEmpty() && !text.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive) &&
      !text.contains(QLatin1String("SERVER="), Qt::CaseInsensitive))
    return text.mid(4);
  return text;
}

void ConfigureOdbc(QSqlDatabase& db, const TParams& params) {
  db.setDatabaseName(OdbcConnectionString(params));
  // Qt's driver writes the login fields into the connection string as
  // they are.
  db.setUserName(OdbcLoginText(db.userName()));
  db.setPassword(OdbcLoginText(db.password()));
}

const TDriverInfo* OdbcFactsOf(const QString& dbmsName, const QString& dbmsVersion,
                               const QString& identifierQuote) {
  static QMutex mutex;
  static std::deque<TDriverInfo> rows;  // addresses stay put as rows are added
  static QHash<QString, const TDriverInfo*> known;
  const QString key = dbmsName + u'\n' + dbmsVersion + u'\n' + identifierQuote;
  QMutexLocker lock(&mutex);
  if (const TDriverInfo* row = known.value(key)) return row;

  TDriverInfo facts = *FindDriver(QStringLiteral("ODBC"));
  facts.factsOfConnection = nullptr;
  const TOdbcDbms dbms = OdbcDbmsOf(dbmsName);
  facts.dialect = dbms.dialect;
  facts.engineLabel = dbms.label;
  facts.serverVersion = dbmsVersion.trimmed();
  // A blank is the driver's way of saying that names cannot be quoted.
  const QString quote = identifierQuote.trimmed();
  if (dbms.dialect == QLatin1String("ODBC") && quote.size() == 1)
    facts.identifierQuote = quote.front();
  facts.readsRowRanges = ReadsStandardRowRanges(dbms.dialect, facts.serverVersion);
  if (dbms.native) {
    const TDriverInfo& native = DriverOfEngine(*dbms.native);
    facts.readsRowRanges = native.readsRowRanges;
    facts.engine = native.engine;
    facts.maxJoinTables = native.maxJoinTables;
    facts.tableNameCase = native.tableNameCase;
    facts.fieldNameCase = native.fieldNameCase;
    facts.sessionStatements = native.sessionStatements;
    facts.countsChangedRowsOnly = native.countsChangedRowsOnly;
    // RETURNING is the server's, and psqlODBC hands its rows over; SQLite's
    // driver describes such a statement as one without a result. A last
    // insert id is the native client's alone.
    facts.returnsChangedRows = native.returnsChangedRows && native.engine != TEngineKind::SQLite;
    facts.textBoundAsBytes = native.engine == TEngineKind::MariaDB;
    // The session's own last insert id, which the native clients read.
    if (native.engine == TEngineKind::MariaDB)
      facts.lastInsertIdQuery = QStringLiteral("SELECT LAST_INSERT_ID()");
    if (native.engine == TEngineKind::SQLite)
      facts.lastInsertIdQuery = QStringLiteral("SELECT last_insert_rowid()");
    // A second connection to a database file would lock the first one's
    // changes out while it reads.
    facts.cursorsOnOwnConnection = native.engine != TEngineKind::SQLite;
  }
  rows.push_back(facts);
  known.insert(key, &rows.back());
  return &rows.back();
}

const TDriverInfo* OdbcConnectionFacts(const QSqlDatabase& db) {
  const SQLHDBC connection = OdbcConnectionHandle(db);
  if (!connection) return FindDriver(QStringLiteral("ODBC"));
  return OdbcFactsOf(OdbcInfoText(connection, SQL_DBMS_NAME),
                     OdbcInfoText(connection, SQL_DBMS_VER),
                     OdbcInfoText(connection, SQL_IDENTIFIER_QUOTE_CHAR));
}

}  // namespace strandix
