#include "platform/engine/Drivers.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <array>

#include "platform/engine/EngineErrors.h"
#include "platform/engine/Params.h"
#include "platform/engine/catalogue/CatalogueReaders.h"
#include "platform/engine/cursors/Cursors.h"
#include "platform/engine/odbc/OdbcConnection.h"

namespace strandix {

namespace {

const QString kServerName = QStringLiteral("SERVER NAME");
const QString kDatabaseName = QStringLiteral("DATABASE NAME");
const QString kUserName = QStringLiteral("USER NAME");

void configureSqlite(QSqlDatabase& db, const TParams& params) {
  db.setDatabaseName(params.value(QStringLiteral("PATH")));
}

// "host[:port]"; a port that is not a number is left to the driver's error.
void setHostAndPort(QSqlDatabase& db, const QString& server) {
  const qsizetype colon = server.lastIndexOf(QLatin1Char(':'));
  if (colon > 0) {
    bool ok = false;
    const int port = server.mid(colon + 1).toInt(&ok);
    if (ok) {
      db.setHostName(server.left(colon));
      db.setPort(port);
      return;
    }
  }
  db.setHostName(server);
}

void configureServer(QSqlDatabase& db, const TParams& params) {
  setHostAndPort(db, params.value(kServerName));
  db.setDatabaseName(params.value(kDatabaseName));
}

// "host:/path/file.fdb", "host/port:/path/file.fdb" or a plain path, which
// opens the file in-process (embedded).
struct TFirebirdTarget {
  QString host;  // empty for a plain path
  int port = -1;
  QString path;
};

TFirebirdTarget SplitFirebirdServer(const QString& server) {
  TFirebirdTarget target;
  const qsizetype colon = server.indexOf(QLatin1Char(':'));
  if (colon <= 0 || server.startsWith(QLatin1Char('/'))) {
    target.path = server;
    return target;
  }
  target.host = server.left(colon);
  const qsizetype slash = target.host.indexOf(QLatin1Char('/'));
  if (slash > 0) {
    target.port = target.host.mid(slash + 1).toInt();
    target.host = target.host.left(slash);
  }
  target.path = server.mid(colon + 1);
  return target;
}

void configureFirebird(QSqlDatabase& db, const TParams& params) {
  const TFirebirdTarget target = SplitFirebirdServer(params.value(kServerName));
  if (!target.host.isEmpty()) db.setHostName(target.host);
  if (target.port >= 0) db.setPort(target.port);
  db.setDatabaseName(target.path);
  db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
}

// A view's SELECT has no LIMIT, so its estimated cost passes the JIT
// threshold on any large table and compiling costs ~100 ms before the first
// row. A browser wants the first screen now. Servers before 11 have no JIT
// and no such setting: nothing to switch off there.
const QString kPostgresNoJit = QStringLiteral(
    "SELECT set_config('jit', 'off', false) "
    "WHERE current_setting('server_version_num')::int >= 110000");

// Join limits: SQLite joins at most 64 tables, MariaDB and MySQL 61;
// Firebird takes 255 tables in one SELECT (256 contexts, the statement
// itself one of them); PostgreSQL has no limit. Names: SQLite reads names
// without regard to the case of A..Z; MariaDB reads column names without
// regard to case and, on a server that keeps its tables as files with
// their own spelling (lower_case_table_names=0), table names with case.
// Session: MariaDB weighs every join order by default, so a view joining
// ten masters waits minutes in planning; depth 0 lets the server choose.
// ODBC: the facts of the row are those of a server the program knows
// nothing about; each connection's own come from what its driver reports
// (OdbcConnectionFacts). Cursors stream on connections of their own, as a
// streaming result blocks its connection on most drivers.
const std::array<TDriverInfo, 5>& driverTable() {
  static const std::array<TDriverInfo, 5> table{{
      {QStringLiteral("STANDARD"),
       QStringLiteral("QSQLITE"),
       false,
       {QStringLiteral("PATH")},
       &MakeSqliteCatalogueReader,
       &configureSqlite,
       &OpenQtCursor,
       QStringLiteral("PATH"),
       64,
       TNameCase::AsciiInsensitive,
       TNameCase::AsciiInsensitive,
       TEngineKind::SQLite,
       QStringLiteral("SQLite"),
       {},
       false,
       TRowIdentity::RowId},
      {QStringLiteral("INTRBASE"),
       QStringLiteral("QIBASE"),
       true,
       {kServerName, kUserName},
       &MakeFirebirdCatalogueReader,
       &configureFirebird,
       &OpenFirebirdCursor,
       QString(),
       255,
       TNameCase::Sensitive,
       TNameCase::Sensitive,
       TEngineKind::Firebird,
       QStringLiteral("Firebird"),
       {},
       false,
       TRowIdentity::DbKey,
       true,
       false,
       true},
      {QStringLiteral("POSTGRESQL"),
       QStringLiteral("QPSQL"),
       true,
       {kServerName, kDatabaseName, kUserName},
       &MakePostgresCatalogueReader,
       &configureServer,
       &OpenPostgresCursor,
       QString(),
       0,
       TNameCase::Sensitive,
       TNameCase::Sensitive,
       TEngineKind::PostgreSQL,
       QStringLiteral("PostgreSQL"),
       {kPostgresNoJit},
       true,
       TRowIdentity::Ctid},
      {QStringLiteral("MYSQL"),
       QStringLiteral("QMYSQL"),
       true,
       {kServerName, kDatabaseName, kUserName},
       &MakeMariaDbCatalogueReader,
       &configureServer,
       &OpenMariaDbCursor,
       QString(),
       61,
       TNameCase::Sensitive,
       TNameCase::Insensitive,
       TEngineKind::MariaDB,
       QStringLiteral("MariaDB"),
       {QStringLiteral("SET SESSION optimizer_search_depth = 0")},
       false,
       TRowIdentity::AllColumns,
       false,
       true,
       false,
       false},
      {QStringLiteral("ODBC"),
       QStringLiteral("QODBC"),
       true,
       {},
       &MakeOdbcCatalogueReader,
       &ConfigureOdbc,
       &OpenOdbcCursor,
       QString(),
       0,
       TNameCase::Sensitive,
       TNameCase::Sensitive,
       TEngineKind::Odbc,
       QStringLiteral("ODBC"),
       {},
       true,
       TRowIdentity::None,
       false,
       false,
       true,
       false,
       QString(),
       QChar(),
       QString(),
       {kOdbcDsn, kOdbcDriver},
       {kServerName, kDatabaseName},
       &OdbcConnectionFacts},
  }};
  return table;
}

}  // namespace

const TDriverInfo* FindDriver(const QString& name) {
  for (const TDriverInfo& d : driverTable())
    if (d.name.compare(name, Qt::CaseInsensitive) == 0) return &d;
  return nullptr;
}

const TDriverInfo& DriverOfConnection(const QSqlDatabase& db) {
  const QString qtDriver = db.driverName();
  for (const TDriverInfo& d : driverTable())
    if (d.qtDriver == qtDriver) return d.factsOfConnection ? *d.factsOfConnection(db) : d;
  throw EDatabaseError(
      QStringLiteral("No driver of this program opens connections of Qt's %1 driver")
          .arg(qtDriver));
}

const TDriverInfo& DriverOfEngine(TEngineKind engine) {
  for (const TDriverInfo& d : driverTable())
    if (d.engine == engine) return d;
  Q_UNREACHABLE();
}

QString ServerAddress(const TDriverInfo& driver, const TParams& params) {
  if (!driver.sqlBased) return {};
  const QString server = params.value(kServerName);
  if (driver.engine != TEngineKind::Firebird) return server;
  const TFirebirdTarget target = SplitFirebirdServer(server);
  if (target.host.isEmpty() || target.port < 0) return target.host;
  return QStringLiteral("%1:%2").arg(target.host).arg(target.port);
}

QVariant BindableValue(const QVariant& value, const TDriverInfo* driver) {
  if (!driver || !driver->textBoundAsBytes || value.isNull() ||
      value.metaType().id() != QMetaType::QString)
    return value;
  return value.toString().toUtf8();
}

QVariantList BindableValues(const QVariantList& values, const TDriverInfo* driver) {
  if (!driver || !driver->textBoundAsBytes) return values;
  QVariantList bound;
  bound.reserve(values.size());
  for (const QVariant& v : values) bound << BindableValue(v, driver);
  return bound;
}

bool NamesOneOfParams(const TDriverInfo& driver, const TParams& params) {
  return driver.oneOfParams.isEmpty() ||
         std::any_of(driver.oneOfParams.cbegin(), driver.oneOfParams.cend(),
                     [&](const QString& p) { return !params.value(p).isEmpty(); });
}

bool ExecBound(QSqlQuery& query, const QString& sql, const QVariantList& bindings,
               const TDriverInfo* driver) {
  if (!query.prepare(sql)) return false;
  for (const QVariant& v : bindings) query.addBindValue(BindableValue(v, driver));
  return query.exec();
}

QStringList DriverNames() {
  QStringList names;
  for (const TDriverInfo& d : driverTable()) names << d.name;
  return names;
}

}  // namespace strandix
