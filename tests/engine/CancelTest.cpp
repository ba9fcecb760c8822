// Cancel during a slow statement: with a busy indicator installed, database
// work runs on the database's own thread, the indicator shows after half a
// second, and its Cancel stops the statement on the server. The caller gets
// control back (a silent abort), and the connection takes the next
// statement. Bounds are many times what a cancel takes: they catch a hang,
// they do not time anything.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "platform/engine/Database.h"
#include "platform/seam/Dialogs.h"
#include "tests/common/ScriptedBusy.h"
#include "tests/engine/EngineFixture.h"

namespace strandix::testing {
namespace {

struct TSlowCase {
  const char* name;
  Engine engine;
  QStringList lockFromAnother;  // run on a second connection first, kept open
  QString slow;                 // takes far longer than the bound below
  QString quick;                // what the connection answers afterwards
  bool odbc = false;            // through the engine's ODBC driver (SQLCancel)
};

void PrintTo(const TSlowCase& c, std::ostream* os) { *os << c.name; }

const QString kCount = QStringLiteral(
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000000) "
    "SELECT count(*) FROM c");

class CancelTest : public ::testing::TestWithParam<TSlowCase> {
 protected:
  TScriptedBusyScope busy_;  // installed before any connection is made
};

TEST_P(CancelTest, CancelStopsTheServerAndLeavesTheConnectionUsable) {
  const TSlowCase& c = GetParam();
  STRANDIX_OPEN_ENGINE(c.engine, db);
  if (c.odbc) {
    const QString driver = OdbcDriverOfTests(c.engine == Engine::PostgreSQL ? "PG" : "MY");
    if (driver.isEmpty()) {
      if (RunningUnderCI()) FAIL() << "the ODBC drivers are not registered (scripts/engines.sh)";
      GTEST_SKIP() << "the ODBC drivers are not registered";
    }
    TParams params = db->Params();
    params.setValue("DRIVER", driver);
    db = std::make_unique<TDatabase>();
    db->SetDriverName("ODBC");
    db->Params() = params;
    db->Open();
  }
  // A table of each case's own: the cases of one engine may run at once.
  const QString table = QStringLiteral("slow_%1").arg(QString::fromLatin1(c.name).toLower());
  const auto own = [&table](QStringList sql) {
    return sql.replaceInStrings(QStringLiteral("slow_locked"), table);
  };
  ExecAll(*db, own({"DROP TABLE slow_locked"}), true);
  ExecAll(*db, own({"CREATE TABLE slow_locked (id INTEGER NOT NULL PRIMARY KEY)",
                    "INSERT INTO slow_locked (id) VALUES (1)"}));
  std::unique_ptr<TDatabase> locker;
  if (!c.lockFromAnother.isEmpty()) {
    locker = std::make_unique<TDatabase>();
    locker->SetDriverName(db->DriverName());
    locker->Params() = db->Params();
    ExecAll(*locker, own(c.lockFromAnother));
  }

  busy_.busy.pressCancel();
  QElapsedTimer clock;
  clock.start();
  // As a view opens: the statement, then its first row (some engines
  // work at the first fetch).
  EXPECT_THROW(
      {
        auto slow = db->OpenCursor(own({c.slow}).first(), "Opening slow_locked");
        QVector<QVariant> first;
        slow->fetch(first);
      },
      EAbort);
  EXPECT_LT(clock.elapsed(), 20000) << "control came back only when the statement ended";
  EXPECT_EQ(busy_.busy.cancelsPressed(), 1);
  // The last busy window is the one cancelled: on a loaded machine the
  // connect above may have shown one of its own first.
  ASSERT_FALSE(busy_.busy.shown().isEmpty());
  EXPECT_TRUE(busy_.busy.shown().last().startsWith("Opening slow_locked"))
      << busy_.busy.shown().join(" / ").toStdString();

  locker.reset();  // its locks go with it
  auto cursor = db->OpenCursor(c.quick);
  QVector<QVariant> row;
  ASSERT_TRUE(cursor->fetch(row));
  EXPECT_EQ(row.value(0).toInt(), 1);
  cursor.reset();
  ExecAll(*db, own({"DROP TABLE slow_locked"}), true);
}

INSTANTIATE_TEST_SUITE_P(
    Engines, CancelTest,
    ::testing::Values(
        TSlowCase{"PostgreSqlSleep", Engine::PostgreSQL, {}, "SELECT pg_sleep(60)", "SELECT 1"},
        TSlowCase{"PostgreSqlLockedTable",
                  Engine::PostgreSQL,
                  {"BEGIN", "LOCK TABLE slow_locked IN ACCESS EXCLUSIVE MODE"},
                  "SELECT id FROM slow_locked",
                  "SELECT 1"},
        TSlowCase{"MariaDbSleep", Engine::MariaDB, {}, "SELECT SLEEP(60)", "SELECT 1"},
        TSlowCase{"MariaDbLockedTable",
                  Engine::MariaDB,
                  {"LOCK TABLES slow_locked WRITE"},
                  "SELECT id FROM slow_locked",
                  "SELECT 1"},
        TSlowCase{"FirebirdLongCount",
                  Engine::Firebird,
                  {},
                  "SELECT COUNT(*) FROM RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c, RDB$FIELDS d",
                  "SELECT 1 FROM RDB$DATABASE"},
        TSlowCase{"SqliteLongCount", Engine::SQLite, {}, kCount, "SELECT 1"},
        TSlowCase{"PostgreSqlSleepThroughOdbc",
                  Engine::PostgreSQL,
                  {},
                  "SELECT pg_sleep(60)",
                  "SELECT 1",
                  true},
        TSlowCase{
            "MariaDbSleepThroughOdbc", Engine::MariaDB, {}, "SELECT SLEEP(60)", "SELECT 1", true}),
    [](const ::testing::TestParamInfo<TSlowCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace strandix::testing
