// An empty database of a test's own on one of the four engines, behind a
// connected structure component: SQLite in a temporary folder, a database
// of the given name on PostgreSQL (created by the engine script) and on
// MariaDB, a file of that name beside the shared one on Firebird. Tests
// that own a database never see another test's tables in the catalogue.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include "tests/common/TestEngines.h"

namespace strandix {
class TDBStruct;
}

namespace strandix::testing {

enum class TDbEngine { SQLite, PostgreSQL, MariaDB, Firebird };

// An engine, reached through its own Qt driver or through its ODBC driver
// (SQLite, PostgreSQL and MariaDB).
struct TDbTarget {
  TDbEngine engine = TDbEngine::SQLite;
  bool odbc = false;
};
// "PostgreSQL", "PostgreSQLThroughOdbc".
std::string DbTargetName(const TDbTarget& target);
// A parameterised test's case name: its target's name.
inline std::string DbTargetCaseName(const ::testing::TestParamInfo<TDbTarget>& info) {
  return DbTargetName(info.param);
}
// Every engine through its own driver, and those with an ODBC driver
// through that too: what a test of a feature on every engine runs on.
inline auto EveryDbTarget() {
  return ::testing::Values(
      TDbTarget{TDbEngine::SQLite}, TDbTarget{TDbEngine::PostgreSQL}, TDbTarget{TDbEngine::MariaDB},
      TDbTarget{TDbEngine::Firebird}, TDbTarget{TDbEngine::SQLite, true},
      TDbTarget{TDbEngine::PostgreSQL, true}, TDbTarget{TDbEngine::MariaDB, true});
}
// The ODBC driver's name in the run's odbcinst.ini; empty when not there.
QString OdbcDriverOf(TDbEngine e);

const char* DbEngineName(TDbEngine e);
QString DriverOf(TDbEngine e);
// The engine's facts, or empty facts when it is not started (SQLite: always
// there).
TTestEngineFacts DbEngineFacts(TDbEngine e);

// Empties (or creates) the database `name` and connects dbs to it, without
// reading a structure. Fails the test on an engine error.
void ConnectFreshDatabase(TDbEngine e, const TTestEngineFacts& facts, const QString& name,
                          const QString& sqliteDir, TDBStruct& dbs);
// The same through the engine's ODBC driver when target.odbc (an ODBC
// alias naming the driver, the server and the database).
void ConnectFreshDatabase(const TDbTarget& target, const TTestEngineFacts& facts,
                          const QString& name, const QString& sqliteDir, TDBStruct& dbs);

// A name as the test's own DDL writes it: backquotes on MariaDB, double
// quotes elsewhere, the quote doubled inside.
QString DdlName(TDbEngine e, const QString& name);
// Runs statements one by one; the first failure fails the test with it.
void RunDdl(TDBStruct& dbs, const QStringList& statements);
// Inserts one row with bound values.
void InsertRow(TDBStruct& dbs, const QString& quotedTable, const QVariantList& values);

}  // namespace strandix::testing

// Inside a TEST body: skips (or fails under CI) when the engine is not there.
#define STRANDIX_REQUIRE_DB_ENGINE(e, facts)                                                 \
  const ::strandix::testing::TTestEngineFacts facts = ::strandix::testing::DbEngineFacts(e); \
  if (e != ::strandix::testing::TDbEngine::SQLite && facts.database.isEmpty()) {             \
    if (::strandix::testing::RunningUnderCI())                                               \
      FAIL() << ::strandix::testing::DbEngineName(e) << " test engine not started";          \
    GTEST_SKIP() << ::strandix::testing::DbEngineName(e) << " test engine not started";      \
  }

// The same for a target: through ODBC, its driver must be registered too.
#define STRANDIX_REQUIRE_DB_TARGET(target, facts)                                             \
  STRANDIX_REQUIRE_DB_ENGINE(target.engine, facts)                                            \
  if (target.odbc && ::strandix::testing::OdbcDriverOf(target.engine).isEmpty()) {            \
    if (::strandix::testing::RunningUnderCI())                                                \
      FAIL() << "the ODBC driver of " << ::strandix::testing::DbEngineName(target.engine)     \
             << " is not registered (scripts/engines.sh)";                                    \
    GTEST_SKIP() << "the ODBC driver of " << ::strandix::testing::DbEngineName(target.engine) \
                 << " is not registered";                                                     \
  }
