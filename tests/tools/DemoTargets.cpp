/*
 * Gives each demo loader test its own database on the chosen engine and names the engines and
 * their alias drivers. The TDemoPlace constructor makes a SQLite or Firebird file in dir_, or a
 * private PostgreSQL schema or MariaDB database named after the test tag, and on any failure
 * leaves the reason in whyNot_. The destructor drops the private schema or database and removes
 * the connection. Every connection name carries a fresh UUID, so places made in parallel or one
 * after another never share a Qt connection.
 */
#include "tests/tools/DemoTargets.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "tests/common/TestConnection.h"
#include "tests/common/TestEngines.h"

namespace strandix::testing {

namespace {

// On failure why gets the statement and the driver's message; on success it is left untouched.
bool Exec(QSqlDatabase& db, const QString& sql, QString& why) {
  QSqlQuery q(db);
  if (q.exec(sql)) return true;
  why = sql + QStringLiteral(": ") + q.lastError().text();
  return false;
}

}  // namespace

// "?" is reached only for a value outside the enum.
const char* DemoEngineName(DemoEngine e) {
  switch (e) {
    case DemoEngine::SQLite:
      return "SQLite";
    case DemoEngine::PostgreSQL:
      return "PostgreSQL";
    case DemoEngine::MariaDB:
      return "MariaDB";
    case DemoEngine::Firebird:
      return "Firebird";
  }
  return "?";
}

// These are the alias driver names the loader takes, and SQLite is served by STANDARD.
const char* DemoDriverName(DemoEngine e) {
  switch (e) {
    case DemoEngine::SQLite:
      return "STANDARD";
    case DemoEngine::PostgreSQL:
      return "POSTGRESQL";
    case DemoEngine::MariaDB:
      return "MYSQL";
    case DemoEngine::Firebird:
      return "INTRBASE";
  }
  return "?";
}

TDemoPlace::TDemoPlace(DemoEngine e, const QString& tag)
    : engine_(e),
      // Schema (PostgreSQL) or database (MariaDB) of one test: tests run in
      // parallel. MariaDB's test user may create databases named strandix_*.
      privateName_(QStringLiteral("strandix_demo_") + tag.toLower()),
      connection_(QStringLiteral("demo-test-%1-%2").arg(tag, QUuid::createUuid().toString())) {
  // Every early return below leaves db_ unopened with whyNot_ set.
  switch (e) {
    case DemoEngine::SQLite:
      db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
      db_.setDatabaseName(dir_.filePath(QStringLiteral("demo.sqlite")));
      break;
    case DemoEngine::PostgreSQL: {
      const auto f = EngineFacts(TestEngine::PostgreSQL);
      // No database in the engine facts means that engine was not started for this run.
      if (f.database.isEmpty()) {
        whyNot_ = QStringLiteral("test engine not started");
        return;
      }
      db_ = AddTestConnection(QStringLiteral("QPSQL"), f, connection_);
      break;
    }
    case DemoEngine::MariaDB: {
      const auto f = EngineFacts(TestEngine::MariaDB);
      if (f.database.isEmpty()) {
        whyNot_ = QStringLiteral("test engine not started");
        return;
      }
      {
        // An admin connection on the shared test database creates the private database first; it
        // is closed and its handle released before the connection is removed.
        QSqlDatabase admin = AddTestConnection(QStringLiteral("QMYSQL"), f, connection_ + "-admin");
        const bool ok =
            admin.open() &&
            Exec(admin,
                 QStringLiteral("CREATE DATABASE IF NOT EXISTS %1 CHARACTER SET utf8mb4")
                     .arg(privateName_),
                 whyNot_);
        // When opening failed, Exec never ran, so the reason comes from the connection itself.
        if (!ok && whyNot_.isEmpty()) whyNot_ = admin.lastError().text();
        admin.close();
        if (!ok) {
          admin = QSqlDatabase();
          QSqlDatabase::removeDatabase(connection_ + "-admin");
          return;
        }
      }
      QSqlDatabase::removeDatabase(connection_ + "-admin");
      db_ = AddTestConnection(QStringLiteral("QMYSQL"), f, connection_, privateName_);
      break;
    }
    case DemoEngine::Firebird: {
      const auto f = EngineFacts(TestEngine::Firebird);
      if (f.database.isEmpty()) {
        whyNot_ = QStringLiteral("test engine not started");
        return;
      }
      // QIBASE cannot create a database; the engine's own tool can.
      const QString file = dir_.filePath(QStringLiteral("demo.fdb"));
      QProcess isql;
      isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
      // isql-fb reads the statement from its input; closing the write channel ends that input so
      // the tool exits.
      isql.write(QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;\n")
                     .arg(file)
                     .toUtf8());
      isql.closeWriteChannel();
      // A timeout or nonzero exit is reported with the tool's standard error.
      if (!isql.waitForFinished(60000) || isql.exitCode() != 0) {
        whyNot_ = QStringLiteral("isql-fb could not create %1: %2")
                      .arg(file, QString::fromLocal8Bit(isql.readAllStandardError()));
        return;
      }
      // Throwaway data: no synchronous write per page.
      QProcess::execute(QStringLiteral("gfix"),
                        {QStringLiteral("-write"), QStringLiteral("async"), file,
                         QStringLiteral("-user"), QStringLiteral("SYSDBA")});
      db_ = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connection_);
      db_.setDatabaseName(file);
      db_.setUserName(QStringLiteral("SYSDBA"));
      // The client character set is UTF8, so accented text comes back unchanged.
      db_.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
      break;
    }
  }
  // One open serves all engines; its error becomes the reason.
  if (!db_.open()) {
    whyNot_ = db_.lastError().text();
    return;
  }
  // PostgreSQL works inside its private schema through the search path; if either step fails the
  // connection is closed, so the destructor drops nothing.
  if (e == DemoEngine::PostgreSQL) {
    if (!Exec(db_, QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(privateName_), whyNot_) ||
        !Exec(db_, QStringLiteral("SET search_path TO %1").arg(privateName_), whyNot_))
      db_.close();
  }
}

// Cleanup runs only on an open connection, and its errors are ignored.
TDemoPlace::~TDemoPlace() {
  if (db_.isOpen()) {
    QString ignored;
    if (engine_ == DemoEngine::PostgreSQL) {
      // Keeps the notices a cascading drop may raise out of the test output.
      Exec(db_, QStringLiteral("SET client_min_messages TO warning"), ignored);
      Exec(db_, QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(privateName_), ignored);
    } else if (engine_ == DemoEngine::MariaDB)
      Exec(db_, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(privateName_), ignored);
  }
  // The handle is released before removeDatabase so Qt does not find the connection in use.
  db_.close();
  db_ = QSqlDatabase();
  QSqlDatabase::removeDatabase(connection_);
}

}  // namespace strandix::testing
