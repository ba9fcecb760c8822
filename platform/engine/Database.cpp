#include "platform/engine/Database.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <optional>

#include "platform/engine/Activity.h"
#include "platform/engine/Cancel.h"
#include "platform/engine/ConnectTimeout.h"
#include "platform/engine/DemoMaker.h"
#include "platform/engine/Drivers.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/PrintableText.h"
#include "platform/engine/Session.h"
#include "platform/engine/SessionSettings.h"
#include "platform/engine/cursors/CursorConnections.h"
#include "platform/engine/cursors/Cursors.h"
#include "platform/engine/cursors/WorkerCursor.h"
#include "platform/seam/Dialogs.h"

namespace strandix {

namespace {

const QString kUserName = QStringLiteral("USER NAME");
const QString kPassword = QStringLiteral("PASSWORD");

QString newConnectionName() {
  static QAtomicInt counter;
  return QStringLiteral("strandix-db-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// The server refused the connection because it wants a password (or a
// different one): PostgreSQL "no password supplied", MariaDB "Access denied
// ... (using password: NO)", Firebird "user name and password are not defined".
bool refusedForPassword(const QString& serverText) {
  return serverText.contains(QStringLiteral("password"), Qt::CaseInsensitive) ||
         serverText.contains(QStringLiteral("authentication"), Qt::CaseInsensitive);
}

// INSERT, UPDATE, DELETE, MERGE (and Firebird's UPDATE OR INSERT).
bool ChangesRows(const QString& sql) {
  const QString head = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
  return head == QLatin1String("INSERT") || head == QLatin1String("UPDATE") ||
         head == QLatin1String("DELETE") || head == QLatin1String("MERGE");
}

}  // namespace

// What one attempt to connect needs, copied: the attempt may outlive the
// TDatabase that made it (Cancel leaves a connect that cannot be stopped).
struct TConnectRequest {
  const TDriverInfo* driver = nullptr;
  QString name;  // the Qt connection name the attempt owns while it runs
  TParams params;
  QString user;
  QString password;
  QString label;  // how messages name the database
  int timeout = 0;
};

// What an attempt leaves: an open connection, or why there is none.
struct TConnectAttempt {
  QSqlDatabase db;  // open, or invalid
  bool driverMissing = false;
  QString failure;                     // the client's words when the connection did not open
  QString refused;                     // the server's words when it refused a session setting
  const TDriverInfo* facts = nullptr;  // of the open connection
};

namespace {

// Closes and removes a connection and the idle cursor connections made
// from it, on the thread that opened them.
void ForgetConnection(QSqlDatabase& db, const QString& name) {
  CloseIdleCursorConnections(name);
  if (db.isOpen()) db.close();
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(name);
}

// Makes and opens the connection on the calling thread and prepares its
// session; only an open, prepared connection outlives the call.
void OpenConnection(const TConnectRequest& r, TConnectAttempt& a) {
  QSqlDatabase db = QSqlDatabase::addDatabase(r.driver->qtDriver, r.name);
  if (!db.isValid()) {
    a.driverMissing = true;
    ForgetConnection(db, r.name);
    return;
  }
  db.setUserName(r.user);
  db.setPassword(r.password);
  r.driver->configure(db, r.params);
  ApplyConnectTimeout(db, r.timeout);
  db.setNumericalPrecisionPolicy(QSql::HighPrecision);
  if (!db.open()) {
    a.failure = db.lastError().text();
    ForgetConnection(db, r.name);
    return;
  }
  try {
    a.facts = &DriverOfConnection(db);
    a.refused = ApplySessionSettings(db);
    // The cursors' own connection: its login is paid here rather than
    // before the first screen of rows.
    if (a.refused.isEmpty() && a.facts->cursorsOnOwnConnection)
      PrepareCursorConnection(db, r.label);
  } catch (...) {
    ForgetConnection(db, r.name);
    throw;
  }
  if (!a.refused.isEmpty()) {
    ForgetConnection(db, r.name);
    return;
  }
  a.db = db;
}

}  // namespace

TDatabase::TDatabase(QObject* owner) : QObject(owner), connectionName_(newConnectionName()) {}

TDatabase::~TDatabase() {
  disconnect();
  // Only a named database is registered; a nameless one (a second
  // connection) may go on the thread it worked on.
  if (!databaseName_.isEmpty()) Session().RemoveDatabase(this);
}

void TDatabase::CopyConnectionOf(const TDatabase& other) {
  disconnect();
  aliasName_ = other.aliasName_;
  driverName_ = other.driverName_;
  params_ = other.params_;
  sessionUser_ = other.sessionUser_;
  sessionPassword_ = other.sessionPassword_;
  loginPrompt_ = false;
  catalogue_.reset();
}

void TDatabase::SetDatabaseName(const QString& name) {
  if (name.compare(databaseName_, Qt::CaseSensitive) == 0) return;
  TDatabase* other = name.isEmpty() ? nullptr : Session().FindDatabase(name);
  if (other && other != this)
    throw EDatabaseError(QStringLiteral("Duplicate database name '%1'").arg(name));
  databaseName_ = name;
  if (name.isEmpty())
    Session().RemoveDatabase(this);
  else
    Session().AddDatabase(this);
}

void TDatabase::SetAliasName(const QString& alias) {
  disconnect();
  TParams params;
  const QString driver = Session().GetAliasDriverName(alias);
  Session().GetAliasParams(alias, params);
  aliasName_ = alias;
  driverName_ = driver;
  params_ = params;
  sessionPassword_.clear();
  sessionUser_.clear();
  catalogue_.reset();
}

void TDatabase::SetDriverName(const QString& driver) {
  disconnect();
  aliasName_.clear();
  driverName_ = driver;
  sessionPassword_.clear();
  sessionUser_.clear();
  catalogue_.reset();
}

bool TDatabase::Connected() const { return db_.isValid() && db_.isOpen(); }

void TDatabase::SetConnected(bool on) {
  if (on == Connected()) return;
  if (on)
    connect();
  else
    disconnect();
}

bool TDatabase::IsSQLBased() const {
  const TDriverInfo* d = Driver();
  return d && d->sqlBased;
}

const TDriverInfo* TDatabase::Driver() const {
  return connectedDriver_ ? connectedDriver_ : FindDriver(driverName_);
}

QString TDatabase::DialectName() const {
  const TDriverInfo* driver = Driver();
  return driver && !driver->dialect.isEmpty() ? driver->dialect : driverName_;
}

QString TDatabase::DisplayName() const {
  if (!aliasName_.isEmpty()) return QStringLiteral("alias '%1'").arg(aliasName_);
  if (!databaseName_.isEmpty()) return QStringLiteral("database '%1'").arg(databaseName_);
  return QStringLiteral("the %1 database").arg(driverName_);
}

// The server's text is passed on as it stands: the password only ever
// travels in the drivers' password slot, never in a statement or a
// connection string of ours, so no server or driver message repeats it. A
// search-and-replace of the password would garble every message holding its
// letters and, by the holes it leaves, give the password away.
void TDatabase::raiseEngineError(const QString& what, const QString& serverText,
                                 const QList<TEngineError>& errors) const {
  const QString server = serverText.trimmed();
  throw EDBEngineError(QStringLiteral("%1 (%2): %3").arg(what, DisplayName(), server), server,
                       errors);
}

void TDatabase::connect() {
  const TDriverInfo* driver = Driver();
  if (!driver)
    throw EDatabaseError(QStringLiteral("Cannot connect to %1: unknown driver name '%2'")
                             .arg(DisplayName(), driverName_));
  checkDatabaseFile(*driver);
  if (!NamesOneOfParams(*driver, params_))
    throw EDatabaseError(
        QStringLiteral("Cannot connect to %1: a %2 connection names %3")
            .arg(DisplayName(), driver->name, driver->oneOfParams.join(QStringLiteral(" or "))));
  disconnect();
  const int timeout = ConnectTimeoutSeconds(params_);
  // A client that cannot bound its connect is bounded by the wait for it,
  // which needs the connection on a thread of its own.
  const bool ownBound =
      !ServerAddress(*driver, params_).isEmpty() && !ClientBoundsConnect(driver->qtDriver);
  // The connection lives on the thread its work runs on.
  worker_.choose(ownBound);
  const bool passwordFromAlias = params_.contains(kPassword);
  QString user = sessionUser_.isEmpty() ? params_.value(kUserName) : sessionUser_;
  QString password = passwordFromAlias ? params_.value(kPassword) : sessionPassword_;
  QElapsedTimer clock;
  clock.start();
  TConnectAttempt attempt = attemptConnect(user, password, ownBound ? timeout : 0);
  if (attempt.db.isValid()) {
    db_ = attempt.db;
    connectedDriver_ = attempt.facts;
    return;
  }
  if (attempt.driverMissing)
    throw EDBEngineError(QStringLiteral("Cannot connect to %1: the Qt driver %2 is not installed")
                             .arg(DisplayName(), driver->qtDriver));
  if (!attempt.refused.isEmpty())
    raiseEngineError(QStringLiteral("Cannot prepare the session"), attempt.refused);

  QString serverText = attempt.failure.trimmed();
  if (clock.elapsed() >= qint64(timeout) * 1000 - 500) {
    QString message =
        QStringLiteral("Cannot connect (%1): no answer from %2 within %3 s (%4)")
            .arg(DisplayName(), ServerLabel(), QString::number(timeout), kConnectTimeoutParam);
    if (!serverText.isEmpty()) message += QStringLiteral("; the client said: ") + serverText;
    throw EDBEngineError(message, serverText);
  }
  if (!passwordFromAlias && loginPrompt_ && driver->sqlBased && refusedForPassword(serverText)) {
    QString askedUser = user;
    QString askedPassword;
    if (!Dialogs().login(aliasName_.isEmpty() ? databaseName_ : aliasName_, askedUser,
                         askedPassword))
      Abort();
    attempt = attemptConnect(askedUser, askedPassword, ownBound ? timeout : 0);
    if (attempt.db.isValid()) {
      db_ = attempt.db;
      connectedDriver_ = attempt.facts;
      sessionUser_ = askedUser;
      sessionPassword_ = askedPassword;
      return;
    }
    if (!attempt.refused.isEmpty())
      raiseEngineError(QStringLiteral("Cannot prepare the session"), attempt.refused);
    serverText = attempt.failure;
  }
  raiseEngineError(QStringLiteral("Cannot connect"), serverText);
}

// One attempt on the worker thread. A connect cannot be stopped on the
// server, so Cancel, or limitSeconds passing, leaves the attempt to finish
// on its own: it owns its copies and its connection name, and removes the
// connection when the blocked call returns. This database goes on with a
// new name and a new thread. A left attempt comes back as timed out
// (nothing open, no client text); Cancel raises EAbort.
TConnectAttempt TDatabase::attemptConnect(const QString& user, const QString& password,
                                          int limitSeconds) {
  auto request = std::make_shared<const TConnectRequest>(
      TConnectRequest{Driver(), connectionName_, params_, user, password, DisplayName(),
                      ConnectTimeoutSeconds(params_)});
  auto attempt = std::make_shared<TConnectAttempt>();
  bool done = false;
  try {
    TWaitingFor waiting(
        QStringLiteral("the server of %1 to accept the connection").arg(DisplayName()));
    done = worker_.runLeavable(
        QStringLiteral("Connecting to %1").arg(DisplayName()),
        [request, attempt] { OpenConnection(*request, *attempt); },
        [request, attempt] {
          if (attempt->db.isValid()) ForgetConnection(attempt->db, request->name);
        },
        limitSeconds * 1000);
  } catch (const EAbort&) {
    connectionName_ = newConnectionName();
    throw;
  }
  if (!done) {
    connectionName_ = newConnectionName();
    return {};
  }
  TConnectAttempt result = *attempt;
  attempt->db = QSqlDatabase();  // the only copy is now this database's
  return result;
}

QString TDatabase::ServerLabel() const {
  const TDriverInfo* driver = Driver();
  const QString server = driver ? ServerAddress(*driver, params_) : QString();
  return server.isEmpty() ? QStringLiteral("the database")
                          : QStringLiteral("the server at %1").arg(server);
}

// Opening a missing SQLite file creates an empty database: a mistyped PATH
// in an alias would show an empty database instead of an error. Programs
// and tests that set a driver name and a PATH themselves may create one. The
// DEMO alias's file is made on first use by the programs that can build it.
void TDatabase::checkDatabaseFile(const TDriverInfo& driver) const {
  if (aliasName_.isEmpty() || driver.databaseFileParam.isEmpty()) return;
  const QString path = params_.value(driver.databaseFileParam);
  if (QFileInfo::exists(path)) return;
  const bool demo = aliasName_.compare(QStringLiteral("DEMO"), Qt::CaseInsensitive) == 0;
  if (demo && MakeMissingDemo(path, DisplayName())) return;
  QString what = QStringLiteral("the database file %1 does not exist").arg(EscapeControls(path));
  if (demo)
    what += QStringLiteral(
        "; create the demo database with strandix-demo-db, or point STRANDIX_DEMO_DB at it");
  throw EDBEngineError(QStringLiteral("Cannot connect (%1): %2").arg(DisplayName(), what), what);
}

void TDatabase::disconnect() {
  connectedDriver_ = nullptr;
  worker_.runQuietly([this] {
    CloseIdleCursorConnections(connectionName_);
    if (!db_.isValid() && !QSqlDatabase::contains(connectionName_)) return;
    if (db_.isOpen()) db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
  });
  worker_.release();
}

QSqlDatabase& TDatabase::Connection() {
  if (!Connected()) connect();
  return db_;
}

int TDatabase::ExecSQL(const QString& sql) {
  QSqlDatabase& db = Connection();
  int rows = 0;
  QString failure;
  worker_.run(QStringLiteral("Running a statement on %1").arg(DisplayName()), [&] {
    QSqlQuery query(db);
    const bool ran = ExecStoppable(db, query, sql, {}, Driver());
    if (!ran)
      failure = query.lastError().text();
    else if (Driver()->rowCountOnlyAfterChanges && !ChangesRows(sql))
      rows = 0;
    else
      rows = query.numRowsAffected();
  });
  if (!failure.isNull()) raiseEngineError(QStringLiteral("Statement failed"), failure);
  return rows;
}

// A cursor names this database in its own errors, those of the connection
// it may open for itself included.
std::unique_ptr<TCursor> TDatabase::OpenCursor(const QString& sql, const QString& what) {
  return OpenCursor(sql, QVariantList(), what);
}

std::unique_ptr<TCursor> TDatabase::OpenCursor(const QString& sql, const QVariantList& bindings,
                                               const QString& what) {
  QSqlDatabase& db = Connection();
  const QString doing = what.isEmpty() ? QStringLiteral("Running a query on %1").arg(DisplayName())
                                       : QStringLiteral("%1 (%2)").arg(what, DisplayName());
  std::unique_ptr<TCursor> cursor;
  try {
    worker_.run(doing, [&] {
      TWaitingFor waiting(QStringLiteral("the answer to a statement from %1").arg(DisplayName()));
      cursor = Driver()->openCursor(db, sql, bindings, DisplayName());
    });
  } catch (...) {
    worker_.runQuietly([&] { cursor.reset(); });  // closed where it was opened
    throw;
  }
  if (!worker_.threaded()) return cursor;
  return std::make_unique<TWorkerCursor>(std::move(cursor), worker_, doing);
}

void TDatabase::ForEachRow(const QString& sql, const QVariantList& bindings, const QString& what,
                           const std::function<void(const QVector<TCursorColumn>&)>& begin,
                           const std::function<void(const QVector<QVariant>&)>& take,
                           const TStepReport& onStep) {
  QSqlDatabase& db = Connection();
  const QString doing = QStringLiteral("%1 (%2)").arg(what, DisplayName());
  worker_.run(
      doing,
      [&] {
        std::unique_ptr<TCursor> cursor;
        {
          TWaitingFor waiting(
              QStringLiteral("the answer to a statement from %1").arg(DisplayName()));
          cursor = Driver()->openCursor(db, sql, bindings, DisplayName());
        }
        // Closed here, where it was opened, however the rows end.
        struct TClose {
          std::unique_ptr<TCursor>& cursor;
          ~TClose() { cursor->close(); }
        } closing{cursor};
        begin(cursor->columns());
        QVector<QVariant> row;
        std::optional<TBetweenRowsOnly> flowing;
        while (cursor->fetch(row)) {
          take(row);
          if (CancelRequested()) return;
          if (!flowing) flowing.emplace();
        }
      },
      onStep);
}

QVariant TDatabase::ReadValue(const QString& sql, const QString& what) {
  return ReadValue(sql, QVariantList(), what);
}

QVariant TDatabase::ReadValue(const QString& sql, const QVariantList& bindings,
                              const QString& what) {
  QSqlDatabase& db = Connection();
  const QString doing = what.isEmpty() ? QStringLiteral("Running a query on %1").arg(DisplayName())
                                       : QStringLiteral("%1 (%2)").arg(what, DisplayName());
  QVariant value;
  bool failed = false;
  QString failure;
  // No TWaitingFor: the named wait is the program's one at a time, and this
  // runs beside the window's own work (a count in the background).
  worker_.run(doing, [&] {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    failed = !ExecStoppable(db, query, sql, bindings, Driver());
    if (!failed) {
      // Some servers do the work as the first row is read.
      TCancellable cancellable(ServerStop(db, query));
      if (query.next()) value = query.value(0);
    }
    if (!failed) failed = query.lastError().isValid();
    if (failed) failure = query.lastError().text();
  });
  if (failed) raiseEngineError(QStringLiteral("Statement failed"), failure);
  return value;
}

QList<TCatalogueTable> TDatabase::ReadCatalogue() {
  QSqlDatabase& db = Connection();
  ICatalogueReader& reader = Catalogue();
  QList<TCatalogueTable> facts;
  worker_.run(QStringLiteral("Reading the structure of %1").arg(DisplayName()), [&] {
    TWaitingFor waiting(QStringLiteral("the catalogue of %1").arg(DisplayName()));
    facts = reader.readAll(db);
  });
  return facts;
}

void TDatabase::ReadCatalogue(const std::function<void(const QList<TCatalogueTable>&)>& build,
                              const TStepReport& onStep) {
  QSqlDatabase& db = Connection();
  ICatalogueReader& reader = Catalogue();
  worker_.run(
      QStringLiteral("Reading the structure of %1").arg(DisplayName()),
      [&] {
        QList<TCatalogueTable> facts;
        {
          TWaitingFor waiting(QStringLiteral("the catalogue of %1").arg(DisplayName()));
          facts = reader.readAll(db);
        }
        build(facts);
      },
      onStep);
}

std::optional<TCatalogueTable> TDatabase::ReadCatalogueTable(const QString& tableName) {
  QSqlDatabase& db = Connection();
  ICatalogueReader& reader = Catalogue();
  std::optional<TCatalogueTable> facts;
  worker_.run(
      QStringLiteral("Reading the structure of table %1 of %2").arg(tableName, DisplayName()), [&] {
        TWaitingFor waiting(QStringLiteral("the catalogue of %1").arg(DisplayName()));
        facts = reader.readTable(db, tableName);
      });
  return facts;
}

QStringList TDatabase::ReadTableNames() {
  QSqlDatabase& db = Connection();
  ICatalogueReader& reader = Catalogue();
  QStringList names;
  worker_.run(QStringLiteral("Listing the tables of %1").arg(DisplayName()),
              [&] { names = reader.tableNames(db); });
  return names;
}

ICatalogueReader& TDatabase::Catalogue() {
  if (!catalogue_) {
    const TDriverInfo* driver = Driver();
    if (!driver)
      throw EDatabaseError(QStringLiteral("No catalogue for %1: unknown driver name '%2'")
                               .arg(DisplayName(), driverName_));
    catalogue_ = driver->makeCatalogueReader();
  }
  return *catalogue_;
}

}  // namespace strandix
