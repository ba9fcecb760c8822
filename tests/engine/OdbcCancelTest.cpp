// Cancel during each kind of work a database does through an ODBC driver
// besides fetching rows: a statement, a value read, a row change in its
// transaction, the catalogue read. SQLCancel reaches the statement that
// runs, the caller gets a silent abort, and the connection answers next.
// Bounds are many times what a cancel takes: they catch a hang, they do not
// time anything.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <functional>

#include "platform/engine/Database.h"
#include "platform/engine/RowChange.h"
#include "platform/seam/Dialogs.h"
#include "tests/common/ScriptedBusy.h"
#include "tests/engine/EngineFixture.h"

namespace strandix::testing {
namespace {

enum class Work { Statement, Value, RowChange, Catalogue };

struct TOdbcSlowCase {
  const char* name;
  Engine engine;
  Work work;
  // The slow part: a statement, a value, or the condition a row change
  // waits on; the catalogue read waits for a table locked from a second
  // connection of the native driver by these statements.
  QString slow;
  QStringList lockFromAnother{};
};

void PrintTo(const TOdbcSlowCase& c, std::ostream* os) { *os << c.name; }

const QString kSqliteSlow = QStringLiteral(
    "(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000000) "
    "SELECT count(*) FROM c)");

const char* OdbcNameOf(Engine e) {
  return e == Engine::PostgreSQL ? "PG" : e == Engine::MariaDB ? "MY" : "SQLITE";
}

class OdbcCancelTest : public ::testing::TestWithParam<TOdbcSlowCase> {
 protected:
  TScriptedBusyScope busy_;  // installed before any connection is made
};

TEST_P(OdbcCancelTest, CancelStopsTheStatementAndLeavesTheConnectionUsable) {
  const TOdbcSlowCase& c = GetParam();
  STRANDIX_OPEN_ENGINE(c.engine, native);
  const QString driver = OdbcDriverOfTests(OdbcNameOf(c.engine));
  if (driver.isEmpty()) {
    if (RunningUnderCI()) FAIL() << "the ODBC drivers are not registered (scripts/engines.sh)";
    GTEST_SKIP() << "the ODBC drivers are not registered";
  }
  // A table of each case's own: the cases of one engine may run at once.
  const QString table = QStringLiteral("odbc_slow_%1").arg(QString::fromLatin1(c.name).toLower());
  const auto own = [&table](QString sql) {
    return sql.replace(QStringLiteral("slow_table"), table);
  };
  ExecAll(*native, {own("DROP TABLE slow_table")}, true);
  ExecAll(*native, {own("CREATE TABLE slow_table (id INTEGER NOT NULL PRIMARY KEY, n INTEGER)"),
                    own("INSERT INTO slow_table (id, n) VALUES (1, 0)")});

  auto db = std::make_unique<TDatabase>();
  db->SetDriverName("ODBC");
  db->Params() = native->Params();
  db->Params().setValue("DRIVER", driver);
  if (c.engine == Engine::SQLite)
    db->Params().setValue("DATABASE NAME", native->Params().value("PATH"));
  if (c.engine == Engine::SQLite) native.reset();  // the file's one writer is the ODBC connection
  db->Open();

  std::unique_ptr<TDatabase> locker;
  if (!c.lockFromAnother.isEmpty()) {
    locker = std::make_unique<TDatabase>();
    locker->SetDriverName(native->DriverName());
    locker->Params() = native->Params();
    QStringList statements;
    for (const QString& s : c.lockFromAnother) statements << own(s);
    ExecAll(*locker, statements);
  }

  const std::function<void()> run = [&] {
    switch (c.work) {
      case Work::Statement:
        db->ExecSQL(own(c.slow));
        break;
      case Work::Value:
        db->ReadValue(own(c.slow), "Reading a slow value");
        break;
      case Work::RowChange: {
        TRowChange change;
        change.sql =
            own(QStringLiteral("UPDATE slow_table SET n = n + 1 WHERE id = ? AND ") + c.slow);
        change.bindings = {1};
        change.tableName = table;
        db->ExecChange(change, "Changing a row");
        break;
      }
      case Work::Catalogue:
        db->ReadCatalogue();
        break;
    }
  };
  busy_.busy.pressCancel();
  QElapsedTimer clock;
  clock.start();
  EXPECT_THROW(run(), EAbort);
  EXPECT_LT(clock.elapsed(), 20000) << "control came back only when the statement ended";
  EXPECT_EQ(busy_.busy.cancelsPressed(), 1);

  locker.reset();  // its locks go with it
  EXPECT_EQ(db->ReadValue(own("SELECT n FROM slow_table WHERE id = 1")).toInt(), 0)
      << "the cancelled change was kept";
  EXPECT_EQ(db->ExecSQL(own("UPDATE slow_table SET n = 2 WHERE id = 1")), 1);
  const TParams params = db->Params();
  db.reset();
  // The change after the cancel was kept: the session went back to
  // committing each statement.
  TDatabase again;
  again.SetDriverName("ODBC");
  again.Params() = params;
  EXPECT_EQ(again.ReadValue(own("SELECT n FROM slow_table WHERE id = 1")).toInt(), 2);
  ExecAll(again, {own("DROP TABLE slow_table")}, true);
}

// Prepared so that a Cancel can reach it, a statement still runs as it was
// written: a colon before a word is no placeholder to the server.
TEST(OdbcStatementTextTest, AColonBeforeAWordRunsAsWritten) {
  TScriptedBusyScope busy;
  struct TCase {
    Engine engine;
    QString sql;
    QString value;
  };
  const TCase cases[] = {
      {Engine::PostgreSQL, QStringLiteral("SELECT (ARRAY[1,2,3])[2:3]::text"),
       QStringLiteral("{2,3}")},
      {Engine::PostgreSQL, QStringLiteral("SELECT 'a' -- at 10:30\n"), QStringLiteral("a")},
      {Engine::MariaDB, QStringLiteral("SELECT 'a' /* at 10:30 */"), QStringLiteral("a")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.sql.toStdString());
    STRANDIX_OPEN_ENGINE(c.engine, native);
    const QString driver = OdbcDriverOfTests(OdbcNameOf(c.engine));
    if (driver.isEmpty()) {
      if (RunningUnderCI()) FAIL() << "the ODBC drivers are not registered (scripts/engines.sh)";
      GTEST_SKIP() << "the ODBC drivers are not registered";
    }
    TDatabase db;
    db.SetDriverName("ODBC");
    db.Params() = native->Params();
    db.Params().setValue("DRIVER", driver);
    db.Open();
    EXPECT_EQ(db.ReadValue(c.sql).toString(), c.value);
    EXPECT_NO_THROW(db.ExecSQL(c.sql));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Engines, OdbcCancelTest,
    ::testing::Values(
        TOdbcSlowCase{"PostgreSqlStatement", Engine::PostgreSQL, Work::Statement,
                      "SELECT pg_sleep(60)"},
        TOdbcSlowCase{"PostgreSqlValue", Engine::PostgreSQL, Work::Value, "SELECT pg_sleep(60)"},
        TOdbcSlowCase{"PostgreSqlRowChange", Engine::PostgreSQL, Work::RowChange,
                      "(SELECT count(*) FROM generate_series(1, 2000000000)) > 0"},
        TOdbcSlowCase{"PostgreSqlCatalogue",
                      Engine::PostgreSQL,
                      Work::Catalogue,
                      {},
                      {"BEGIN", "LOCK TABLE slow_table IN ACCESS EXCLUSIVE MODE"}},
        TOdbcSlowCase{"MariaDbStatement", Engine::MariaDB, Work::Statement, "SELECT SLEEP(60)"},
        TOdbcSlowCase{"MariaDbValue", Engine::MariaDB, Work::Value, "SELECT SLEEP(60)"},
        TOdbcSlowCase{"MariaDbRowChange", Engine::MariaDB, Work::RowChange, "SLEEP(60) = 0"},
        TOdbcSlowCase{"MariaDbCatalogue",
                      Engine::MariaDB,
                      Work::Catalogue,
                      {},
                      {"LOCK TABLES slow_table WRITE"}},
        TOdbcSlowCase{"MariaDbLockedValue",
                      Engine::MariaDB,
                      Work::Value,
                      "SELECT id FROM slow_table",
                      {"LOCK TABLES slow_table WRITE"}},
        TOdbcSlowCase{"PostgreSqlLockedValue",
                      Engine::PostgreSQL,
                      Work::Value,
                      "SELECT id FROM slow_table",
                      {"BEGIN", "LOCK TABLE slow_table IN ACCESS EXCLUSIVE MODE"}},
        TOdbcSlowCase{"SqliteStatement", Engine::SQLite, Work::Statement, "SELECT " + kSqliteSlow},
        TOdbcSlowCase{"SqliteValue", Engine::SQLite, Work::Value, "SELECT " + kSqliteSlow},
        TOdbcSlowCase{"SqliteRowChange", Engine::SQLite, Work::RowChange, kSqliteSlow + " > 0"}),
    [](const ::testing::TestParamInfo<TOdbcSlowCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace strandix::testing
