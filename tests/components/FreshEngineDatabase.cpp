/*
 * Test helpers that map each test engine to a driver name, connection facts and ODBC driver, and
 * hand back a TDBStruct connected to an empty database of a given name. ConnectFreshDatabase picks
 * the driver and fills its params. For server engines it first takes a turn through
 * TakeDatabaseTurn. It recreates the database for MariaDB and Firebird, opens the connection, and
 * on PostgreSQL drops the leftover schemas. Failures are reported through gtest FAIL and ASSERT,
 * which return only from the helper, so callers check HasFatalFailure. DdlName, RunDdl and
 * InsertRow then build tables and rows on that connection.
 */
#include "tests/components/FreshEngineDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include "components/structure/DBStruct.h"
#include "platform/engine/Drivers.h"
#include "platform/engine/EngineErrors.h"
#include "tests/common/TestConnection.h"

namespace strandix::testing {

// Used in failure messages and by DbTargetName; "?" covers values outside the enum.
const char* DbEngineName(TDbEngine e) {
  switch (e) {
    case TDbEngine::SQLite:
      return "SQLite";
    case TDbEngine::PostgreSQL:
      return "PostgreSQL";
    case TDbEngine::MariaDB:
      return "MariaDB";
    case TDbEngine::Firebird:
      return "Firebird";
  }
  return "?";
}

// SQLite goes through the STANDARD driver; the names match those that TDialect knows.
QString DriverOf(TDbEngine e) {
  switch (e) {
    case TDbEngine::SQLite:
      return QStringLiteral("STANDARD");
    case TDbEngine::PostgreSQL:
      return QStringLiteral("POSTGRESQL");
    case TDbEngine::MariaDB:
      return QStringLiteral("MYSQL");
    case TDbEngine::Firebird:
      return QStringLiteral("INTRBASE");
  }
  return QString();
}

// SQLite needs no server, so its facts are empty.
TTestEngineFacts DbEngineFacts(TDbEngine e) {
  switch (e) {
    case TDbEngine::SQLite:
      return {};
    case TDbEngine::PostgreSQL:
      return EngineFacts(TestEngine::PostgreSQL);
    case TDbEngine::MariaDB:
      return EngineFacts(TestEngine::MariaDB);
    case TDbEngine::Firebird:
      return EngineFacts(TestEngine::Firebird);
  }
  return {};
}

namespace {

// Host "db" with port 3306 gives "db:3306".
QString ServerName(const TTestEngineFacts& facts) {
  return QStringLiteral("%1:%2").arg(facts.host).arg(facts.port);
}

// MariaDB: the test user may drop and create the databases named strandix_*.
void RecreateMariaDbDatabase(const TTestEngineFacts& facts, const QString& name) {
  // The inner block ends the QSqlDatabase and QSqlQuery before removeDatabase, which Qt expects of
  // a connection it removes.
  const QString connection = QStringLiteral("fresh-") + name;
  {
    QSqlDatabase db = AddTestConnection(QStringLiteral("QMYSQL"), facts, connection);
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    QSqlQuery q(db);
    // The name is pasted in unquoted, so it must be a plain identifier.
    ASSERT_TRUE(q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name));
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE DATABASE ") + name +
                       QStringLiteral(" CHARACTER SET utf8mb4")))
        << q.lastError().text().toStdString();
    db.close();
  }
  QSqlDatabase::removeDatabase(connection);
}

// Firebird: a new file, made by the engine's own tool.
void RecreateFirebirdDatabase(const QString& path) {
  // Any old file is removed first, so CreateFirebirdFile starts from nothing.
  QFile::remove(path);
  CreateFirebirdFile(path);
}

}  // namespace

// MariaDB over ODBC gives "MariaDBThroughOdbc".
std::string DbTargetName(const TDbTarget& target) {
  return std::string(DbEngineName(target.engine)) + (target.odbc ? "ThroughOdbc" : "");
}

// Firebird has no ODBC driver here, so it gets an empty string.
QString OdbcDriverOf(TDbEngine e) {
  switch (e) {
    case TDbEngine::SQLite:
      return OdbcDriverOfTests("SQLITE");
    case TDbEngine::PostgreSQL:
      return OdbcDriverOfTests("PG");
    case TDbEngine::MariaDB:
      return OdbcDriverOfTests("MY");
    case TDbEngine::Firebird:
      return QString();
  }
  return QString();
}

void ConnectFreshDatabase(TDbEngine e, const TTestEngineFacts& facts, const QString& name,
                          const QString& sqliteDir, TDBStruct& dbs) {
  ConnectFreshDatabase(TDbTarget{e, false}, facts, name, sqliteDir, dbs);
}

void ConnectFreshDatabase(const TDbTarget& target, const TTestEngineFacts& facts,
                          const QString& name, const QString& sqliteDir, TDBStruct& dbs) {
  const TDbEngine e = target.engine;
  // For ODBC the driver is always "ODBC", and the DRIVER param picks the engine's ODBC driver.
  dbs.SetDriverName(target.odbc ? QStringLiteral("ODBC") : DriverOf(e));
  TParams& p = dbs.Params();
  if (target.odbc) p.setValue(QStringLiteral("DRIVER"), OdbcDriverOf(e));
  switch (e) {
    case TDbEngine::SQLite:
      // ODBC reads the SQLite file from DATABASE NAME, the native driver from PATH:
      // sqliteDir/<name>.sqlite either way.
      p.setValue(target.odbc ? QStringLiteral("DATABASE NAME") : QStringLiteral("PATH"),
                 QDir(sqliteDir).filePath(name + ".sqlite"));
      break;
    case TDbEngine::PostgreSQL:
    case TDbEngine::MariaDB:
      // The turn key joins port and name, so port 5432 with name orders gives "5432-orders".
      // PostgreSQL is not recreated; its schemas are cleared after connecting.
      TakeDatabaseTurn(QStringLiteral("%1-%2").arg(facts.port).arg(name));
      if (e == TDbEngine::MariaDB) {
        RecreateMariaDbDatabase(facts, name);
        // Stop before setting params if the recreate hit a fatal failure.
        if (::testing::Test::HasFatalFailure()) return;
      }
      p.setValue(QStringLiteral("SERVER NAME"), ServerName(facts));
      p.setValue(QStringLiteral("DATABASE NAME"), name);
      p.setValue(QStringLiteral("USER NAME"), facts.user);
      p.setValue(QStringLiteral("PASSWORD"), facts.password);
      break;
    case TDbEngine::Firebird: {
      // The file goes in the same folder as facts.database, named <name>.fdb.
      const QString path = QFileInfo(facts.database).absolutePath() + QLatin1Char('/') + name +
                           QStringLiteral(".fdb");
      RecreateFirebirdDatabase(path);
      if (::testing::Test::HasFatalFailure()) return;
      p.setValue(QStringLiteral("SERVER NAME"), path);
      p.setValue(QStringLiteral("USER NAME"), facts.user);
      break;
    }
  }
  try {
    // The qualified call runs TDatabase's SetConnected, not any TDBStruct override.
    dbs.TDatabase::SetConnected(true);
    // PostgreSQL: the database is the script's; what an earlier run left in
    // it goes with its schemas.
    if (e == TDbEngine::PostgreSQL) {
      QSqlQuery q(dbs.Connection());
      // string_agg yields one row, which is null when nothing matches, so the result can be empty.
      ASSERT_TRUE(q.exec(QStringLiteral(
          "SELECT string_agg(format('DROP SCHEMA %I CASCADE', nspname), ';') FROM pg_namespace"
          " WHERE nspname !~ '^pg_' AND nspname <> 'information_schema'")));
      ASSERT_TRUE(q.next());
      const QString drops = q.value(0).toString();
      if (!drops.isEmpty()) {
        ASSERT_TRUE(q.exec(drops)) << q.lastError().text().toStdString();
      }
      // public is not excluded by the filter, so the drops remove it and it is made again here.
      ASSERT_TRUE(q.exec(QStringLiteral("CREATE SCHEMA public")));
    }
  } catch (const std::exception& ex) {
    FAIL() << DbEngineName(e) << ": " << ex.what();
  }
}

// MariaDB quotes with backticks, the others with double quotes. A quote inside is doubled, so a"b
// becomes "a""b".
QString DdlName(TDbEngine e, const QString& name) {
  const QChar q = e == TDbEngine::MariaDB ? QLatin1Char('`') : QLatin1Char('"');
  QString inner = name;
  inner.replace(q, QString(2, q));
  return q + inner + q;
}

// FAIL returns from RunDdl, so the first failing statement stops the rest.
void RunDdl(TDBStruct& dbs, const QStringList& statements) {
  for (const QString& sql : statements) {
    try {
      dbs.ExecSQL(sql);
    } catch (const std::exception& ex) {
      FAIL() << sql.toStdString() << ": " << ex.what();
    }
  }
}

// quotedTable must already be quoted, for example by DdlName. The values fill the columns in
// order, one "?" each, and BindableValue converts each one for the driver.
void InsertRow(TDBStruct& dbs, const QString& quotedTable, const QVariantList& values) {
  QStringList marks;
  for (qsizetype i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
  QSqlQuery q(dbs.Connection());
  ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                            .arg(quotedTable, marks.join(QStringLiteral(", ")))))
      << q.lastError().text().toStdString();
  for (const QVariant& v : values) q.addBindValue(BindableValue(v, dbs.Driver()));
  ASSERT_TRUE(q.exec()) << quotedTable.toStdString() << ": " << q.lastError().text().toStdString();
}

}  // namespace strandix::testing
