/*
 * Loads the demo schema and generated rows into an open connection. LoadDemoDatabase checks the
 * driver name and connection, takes a cross-process load lock, and in IfMissing mode returns early
 * when IntactOn finds every table with its column count, row count and updated values. Otherwise
 * it drops the demo tables that exist, creates them, inserts rows and applies updates, each step
 * in its own transaction, then moves auto-increment counters past the inserted keys. The lock and
 * the SQLite foreign-key guard are scoped objects, so their cleanup also runs when a step throws.
 */
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "tools/demo-db/DemoData.h"
#include "tools/demo-db/DemoDatabase.h"
#include "tools/demo-db/DemoInsert.h"
#include "tools/demo-db/DemoLock.h"
#include "tools/demo-db/DemoSchema.h"
#include "tools/demo-db/DemoSql.h"

namespace strandix {

using namespace demodb;

namespace {

TDemoEngine EngineOrThrow(const QString& driverName) {
  const auto engine = DemoEngineFromDriverName(driverName);
  if (!engine)
    throw EDemoDatabaseError(
        QStringLiteral("Demo database: unknown driver name '%1' (use STANDARD, POSTGRESQL, "
                       "MYSQL or INTRBASE)")
            .arg(driverName));
  return *engine;
}

void RequireOpen(const QSqlDatabase& db, TDemoEngine engine) {
  if (!db.isOpen())
    throw EDemoDatabaseError(QStringLiteral("Demo database on %1: the connection is not open")
                                 .arg(DemoEngineLabel(engine)));
  if (db.driverName() != QtDriverOf(engine))
    throw EDemoDatabaseError(
        QStringLiteral("Demo database: the connection uses %1, not %2 for %3")
            .arg(db.driverName(), QtDriverOf(engine), DemoEngineLabel(engine)));
}

bool IntactOn(QSqlDatabase& db) {
  const TDemoData& data = DemoData();
  QSqlQuery query(db);
  query.setForwardOnly(true);
  for (const TDemoTable& t : data.tables) {
    // WHERE 1 = 0 returns no rows, but the record still reports the column count; a failing SELECT
    // means the table is absent.
    if (!query.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(t.name))) return false;
    if (query.record().count() != t.columns.size()) return false;
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.name)) || !query.next() ||
        query.value(0).toLongLong() != t.rows.size())
      return false;
  }
  // Each update is checked by comparing the stored value and the expected value as text.
  for (const TDemoUpdate& u : data.updates) {
    if (!query.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                        .arg(u.column, u.table, u.keyColumn, u.key.toString())) ||
        !query.next() || query.value(0).toString() != u.value.toString())
      return false;
  }
  return true;
}

// Foreign keys added by ALTER TABLE go first: they tie tables into a cycle
// that no order of DROP TABLE satisfies.
void DropDemoTables(QSqlDatabase& db, TDemoEngine engine, const QStringList& existing) {
  for (const TDemoStatement& st : DemoSchema().statements) {
    // Only constraints whose table exists are dropped; a partial earlier load may have left just
    // some tables.
    if (st.kind != TDemoStatement::Kind::AddForeignKey || !existing.contains(st.table)) continue;
    const QString what = QStringLiteral("dropping constraint %1").arg(st.constraint);
    switch (engine) {
      case TDemoEngine::SQLite:
      case TDemoEngine::Odbc:  // never: EngineOrThrow refuses it
        break;                 // part of the table; references are not enforced while dropping
      case TDemoEngine::PostgreSQL:
        ExecOrThrow(db, engine,
                    QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT IF EXISTS %2")
                        .arg(st.table, st.constraint),
                    what);
        break;
      case TDemoEngine::MariaDB:
        ExecOrThrow(db, engine,
                    QStringLiteral("ALTER TABLE %1 DROP FOREIGN KEY IF EXISTS %2")
                        .arg(st.table, st.constraint),
                    what);
        break;
      case TDemoEngine::Firebird: {
        QSqlQuery q(db);
        // Firebird has no DROP CONSTRAINT IF EXISTS, so the system table is asked first, with the
        // name upper-cased as unquoted names are stored.
        q.exec(QStringLiteral("SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE "
                              "RDB$CONSTRAINT_NAME = '%1'")
                   .arg(st.constraint.toUpper()));
        const bool present = q.next();
        // Frees the open result set before the ALTER runs on the same connection.
        q.finish();
        if (present)
          ExecOrThrow(
              db, engine,
              QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(st.table, st.constraint),
              what);
        break;
      }
    }
  }
  QStringList order = DemoSchema().tableNames();
  // Drops in reverse creation order, so tables created later go first.
  std::reverse(order.begin(), order.end());
  for (const QString& table : order)
    if (existing.contains(table))
      ExecOrThrow(db, engine, QStringLiteral("DROP TABLE %1").arg(table),
                  QStringLiteral("dropping table %1").arg(table));
}

void CreateDemoTables(QSqlDatabase& db, TDemoEngine engine) {
  for (const QString& sql : CreateStatements(DemoSchema(), engine)) {
    // The label is the statement up to its first "(", e.g. "CREATE TABLE NAME", quoted.
    const QString what =
        QStringLiteral("\"%1\"").arg(sql.section(QLatin1Char('('), 0, 0).simplified());
    ExecOrThrow(db, engine, sql, what);
  }
}

// Runs the schema changes in one transaction where the engine has
// transactional DDL (PostgreSQL, SQLite, Firebird): all or nothing, and on
// Firebird one commit instead of a synchronous write per statement.
// MariaDB commits each DDL statement by itself.
template <typename Work>
void InTransaction(QSqlDatabase& db, TDemoEngine engine, const QString& what, Work work) {
  if (!db.transaction())
    throw EDemoDatabaseError(QStringLiteral("Demo database on %1: cannot start a transaction "
                                            "for %2: %3")
                                 .arg(DemoEngineLabel(engine), what, db.lastError().text()));
  try {
    work();
  } catch (...) {
    // A failed step is rolled back so the transaction does not stay open on the connection before
    // the error propagates.
    db.rollback();
    throw;
  }
  if (!db.commit())
    throw EDemoDatabaseError(QStringLiteral("Demo database on %1: commit of %2 failed: %3")
                                 .arg(DemoEngineLabel(engine), what, db.lastError().text()));
}

// Keys were inserted with their values: move each engine's counter past
// them so that the next insert without a key gets a fresh one.
void ResyncAutoIncrement(QSqlDatabase& db, TDemoEngine engine) {
  // Reads the raw schema text, before placeholders are replaced, to find each column declared with
  // {AUTOINC_KEY}.
  static const QRegularExpression autoinc(QStringLiteral("(\\w+)\\s+\\{AUTOINC_KEY\\}"));
  for (const TDemoStatement& st : DemoSchema().statements) {
    const auto m = autoinc.match(st.text);
    if (!m.hasMatch()) continue;
    const QString column = m.captured(1);
    const QString what = QStringLiteral("moving the counter of %1.%2").arg(st.table, column);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, st.table)) || !q.next())
      ThrowQueryError(q, engine, what);
    // An empty table gives NULL, which toLongLong turns into 0.
    const qint64 max = q.value(0).toLongLong();
    q.finish();
    // PostgreSQL folds unquoted names to lower case, hence the lower-cased table and column for
    // pg_get_serial_sequence.
    if (engine == TDemoEngine::PostgreSQL)
      ExecOrThrow(db, engine,
                  QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), %3)")
                      .arg(st.table.toLower(), column.toLower())
                      .arg(max),
                  what);
    else if (engine == TDemoEngine::Firebird)  // Firebird 3 hands out max + 1 next
      ExecOrThrow(db, engine,
                  QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 RESTART WITH %3")
                      .arg(st.table, column)
                      .arg(max),
                  what);
    // SQLite's AUTOINCREMENT and MariaDB's AUTO_INCREMENT follow inserted keys.
  }
}

void InsertDemoRows(QSqlDatabase& db, TDemoEngine engine) {
  const TDemoData& data = DemoData();
  for (const TDemoTable& t : data.tables) InsertRows(db, engine, t);
  ApplyUpdates(db, engine, data.updates);
}

// SQLite enforces references only with this pragma on; a demo load runs
// with it off (so that DROP TABLE needs no order) and restores it after.
class TSqliteForeignKeysOff {
 public:
  TSqliteForeignKeysOff(QSqlDatabase& db, TDemoEngine engine) : db_(db) {
    if (engine != TDemoEngine::SQLite) return;
    QSqlQuery q(db_);
    if (q.exec(QStringLiteral("PRAGMA foreign_keys")) && q.next()) wasOn_ = q.value(0).toInt() == 1;
    q.finish();
    if (wasOn_) q.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
  }
  ~TSqliteForeignKeysOff() {
    if (wasOn_) QSqlQuery(db_).exec(QStringLiteral("PRAGMA foreign_keys = ON"));
  }

 private:
  QSqlDatabase& db_;
  bool wasOn_ = false;
};

}  // namespace

TDemoLoadResult LoadDemoDatabase(QSqlDatabase& db, const QString& driverName, TDemoLoadMode mode) {
  const TDemoEngine engine = EngineOrThrow(driverName);
  RequireOpen(db, engine);
  QElapsedTimer timer;
  timer.start();
  const TDemoData& data = DemoData();
  // Everything after this, including the intact check, runs under the lock, so a process that
  // waited sees a load just finished by another and skips it.
  TDemoLoadLock lock(db, engine);
  TDemoLoadResult result;
  if (mode == TDemoLoadMode::IfMissing && IntactOn(db)) {
    result.milliseconds = timer.elapsed();
    return result;
  }
  QStringList existing;
  for (const QString& table : DemoSchema().tableNames())
    if (TableExists(db, table)) existing << table;
  // CreateNew refuses to touch any existing demo table, even one load would replace.
  if (mode == TDemoLoadMode::CreateNew && !existing.isEmpty())
    throw EDemoDatabaseError(
        QStringLiteral("Demo database on %1: the database already has the table(s) %2; "
                       "replace them with --replace")
            .arg(DemoEngineLabel(engine), existing.join(QStringLiteral(", "))));

  TSqliteForeignKeysOff foreignKeysOff(db, engine);
  if (!existing.isEmpty())
    InTransaction(db, engine, QStringLiteral("dropping the demo tables"),
                  [&] { DropDemoTables(db, engine, existing); });
  InTransaction(db, engine, QStringLiteral("creating the demo tables"),
                [&] { CreateDemoTables(db, engine); });
  InTransaction(db, engine, QStringLiteral("the demo rows"), [&] { InsertDemoRows(db, engine); });
  // Runs after the rows are committed, outside any transaction.
  ResyncAutoIncrement(db, engine);

  result.loaded = true;
  // The counts come from the generated data, not from querying the tables.
  for (const TDemoTable& t : data.tables) result.rowCounts.append({t.name, int(t.rows.size())});
  result.milliseconds = timer.elapsed();
  return result;
}

bool DemoDatabaseIntact(QSqlDatabase& db, const QString& driverName) {
  RequireOpen(db, EngineOrThrow(driverName));
  return IntactOn(db);
}

QStringList DemoTableNames() { return DemoSchema().tableNames(); }

int DemoRowCount(const QString& table) {
  const TDemoTable* t = DemoData().find(table);
  return t ? static_cast<int>(t->rows.size()) : 0;
}

QSqlDatabase OpenDemoConnection(const TDemoTarget& target, const QString& connectionName) {
  const TDemoEngine engine = EngineOrThrow(target.driverName);
  // An invalid connection here means no Qt driver plugin of that name is available.
  QSqlDatabase db = QSqlDatabase::addDatabase(QtDriverOf(engine), connectionName);
  if (!db.isValid())
    throw EDemoDatabaseError(
        QStringLiteral("Demo database: the Qt driver %1 for %2 is not installed")
            .arg(QtDriverOf(engine), DemoEngineLabel(engine)));
  QString where;
  switch (engine) {
    case TDemoEngine::SQLite:
    case TDemoEngine::Odbc:  // never: EngineOrThrow refuses it
      db.setDatabaseName(target.path);
      where = target.path;
      break;
    case TDemoEngine::Firebird:
      db.setHostName(target.host);
      if (target.port) db.setPort(target.port);
      // Firebird prefers the path and falls back to the database name, defaults the user to SYSDBA
      // and asks for a UTF8 connection.
      db.setDatabaseName(target.path.isEmpty() ? target.database : target.path);
      db.setUserName(target.user.isEmpty() ? QStringLiteral("SYSDBA") : target.user);
      db.setPassword(target.password);
      db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
      where = db.databaseName();
      break;
    case TDemoEngine::PostgreSQL:
    case TDemoEngine::MariaDB:
      db.setHostName(target.host);
      if (target.port) db.setPort(target.port);
      db.setDatabaseName(target.database);
      db.setUserName(target.user);
      db.setPassword(target.password);
      where = QStringLiteral("%1 on %2:%3").arg(target.database, target.host).arg(target.port);
      break;
  }
  if (!db.open())
    throw EDemoDatabaseError(QStringLiteral("Demo database: cannot open %1 database %2: %3")
                                 .arg(DemoEngineLabel(engine), where, db.lastError().text()));
  return db;
}

}  // namespace strandix
