// Connection facts of the test engines started by scripts/engines.sh.
// A test that needs an engine calls RequireEngine(); when the engine's
// variables are missing it skips, except under CI=true, where a missing
// engine is a failure.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace strandix::testing {

enum class TestEngine { PostgreSQL, MariaDB, Firebird };

struct TTestEngineFacts {
  QString host;
  int port = 0;
  QString database;  // database name, or the .fdb path for Firebird
  QString user;
  QString password;
};

inline bool RunningUnderCI() { return qEnvironmentVariable("CI") == QLatin1String("true"); }

inline const char* EngineLabel(TestEngine e) {
  switch (e) {
    case TestEngine::PostgreSQL:
      return "PostgreSQL";
    case TestEngine::MariaDB:
      return "MariaDB";
    case TestEngine::Firebird:
      return "Firebird";
  }
  return "?";
}

// Embedded Firebird lets several processes open one database file, but DDL run
// by two of them at once leaves one side with a stale picture of the tables:
// "Table unknown" right after its own CREATE TABLE. Tests on the shared file
// therefore take turns: the first to ask for it in a process holds the turn
// until that process exits (ctest runs one test per process).
inline void TakeFirebirdTurn(const QString& databasePath) {
  static int lockFd = -1;
  if (lockFd >= 0 || databasePath.isEmpty()) return;
  lockFd = ::open(QString(databasePath + QStringLiteral(".turn")).toLocal8Bit().constData(),
                  O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  if (lockFd >= 0) ::flock(lockFd, LOCK_EX);
}

// Tests that empty the same database of a server take turns, as the
// Firebird ones do: the first to ask for a database in a process holds its
// turn until the process exits. key names the database on its server
// ("55432-strandix_names").
inline void TakeDatabaseTurn(const QString& key) {
  static QStringList held;
  if (held.contains(key)) return;
  const QString path = QStringLiteral("/tmp/strandix-turn-") + key;
  const int fd = ::open(path.toLocal8Bit().constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) ::flock(fd, LOCK_EX);
  held << key;
}

// The name unixODBC knows an engine's ODBC driver by in the test run's own
// odbcinst.ini (scripts/engines.sh); empty when it is not registered.
// engine: "PG", "MY" or "SQLITE".
inline QString OdbcDriverOfTests(const char* engine) {
  return qEnvironmentVariable(
      QStringLiteral("STRANDIX_ODBC_%1_DRIVER").arg(QLatin1String(engine)).toLatin1().constData());
}

// Empty facts (database empty) when the engine is not configured.
inline TTestEngineFacts EngineFacts(TestEngine e) {
  TTestEngineFacts f;
  auto env = [](const char* n) { return qEnvironmentVariable(n); };
  switch (e) {
    case TestEngine::PostgreSQL:
      f = {env("STRANDIX_PG_HOST"), env("STRANDIX_PG_PORT").toInt(), env("STRANDIX_PG_DB"),
           env("STRANDIX_PG_USER"), env("STRANDIX_PG_PASSWORD")};
      break;
    case TestEngine::MariaDB:
      f = {env("STRANDIX_MY_HOST"), env("STRANDIX_MY_PORT").toInt(), env("STRANDIX_MY_DB"),
           env("STRANDIX_MY_USER"), env("STRANDIX_MY_PASSWORD")};
      break;
    case TestEngine::Firebird:
      f = {QString(), 0, env("STRANDIX_FB_PATH"), QStringLiteral("SYSDBA"), QString()};
      TakeFirebirdTurn(f.database);
      break;
  }
  return f;
}

}  // namespace strandix::testing

// Use inside a TEST body: skips (or fails under CI) when the engine is not there.
#define STRANDIX_REQUIRE_ENGINE(engine, facts)                                                  \
  const ::strandix::testing::TTestEngineFacts facts = ::strandix::testing::EngineFacts(engine); \
  if (facts.database.isEmpty()) {                                                               \
    if (::strandix::testing::RunningUnderCI())                                                  \
      FAIL() << ::strandix::testing::EngineLabel(engine) << " test engine not started";         \
    GTEST_SKIP() << ::strandix::testing::EngineLabel(engine) << " test engine not started";     \
  }
