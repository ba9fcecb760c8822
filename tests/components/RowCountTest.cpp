// The total of a view's rows, counted aside on every engine: it arrives and
// matches the rows the view itself reads, whatever the joins, the prefilter
// or names with " from " in them; a statement edited in the SQL preview is
// counted as sent; a count that fails says why; and on PostgreSQL a count
// that takes long is stopped on the server when the view closes or runs
// its query again, and reports nothing.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <optional>

#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "components/view/ViewRowCount.h"
#include "platform/data/RowCounter.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/common/TestConnection.h"
#include "tests/components/FreshEngineDatabase.h"

namespace strandix::testing {
namespace {

constexpr int kWaitMs = 20000;
// Names a careless cut of the SELECT at its first " from " would split.
const QString kMaster = QStringLiteral("mas from ter");
const QString kDetail = QStringLiteral("det\"ail");
const QString kText = QStringLiteral("a from b");
const QString kLink = QStringLiteral("ref id");
constexpr int kDetailRows = 240;
constexpr int kWithoutMaster = 40;  // detail rows whose link is null

// What a count reported: its total or its failure.
struct TReport {
  std::optional<qint64> total;
  QString failure;
  bool arrived() const { return total || !failure.isEmpty(); }
};

void Follow(TViewRowCount& count, TReport& report) {
  QObject::connect(&count, &TViewRowCount::counting, [&report] { report = {}; });
  QObject::connect(&count, &TViewRowCount::counted, [&report](qint64 n) { report.total = n; });
  QObject::connect(&count, &TViewRowCount::failed,
                   [&report](const QString& message) { report.failure = message; });
}

class RowCount : public ::testing::TestWithParam<TDbEngine> {
 protected:
  void SetUp() override {
    engine_ = GetParam();
    STRANDIX_REQUIRE_DB_ENGINE(engine_, facts);
    qputenv("STRANDIX_REGISTRY", dir_.filePath("registry.sqlite").toLocal8Bit());
    ConnectFreshDatabase(engine_, facts, QStringLiteral("strandix_counts"), dir_.path(), dbs_);
    if (HasFatalFailure()) return;
    const QString id = N("id");
    RunDdl(dbs_, {QStringLiteral("CREATE TABLE %1 (%2 INTEGER NOT NULL PRIMARY KEY, %3 "
                                 "VARCHAR(20))")
                      .arg(N(kMaster), id, N("name")),
                  QStringLiteral("CREATE TABLE %1 (%2 INTEGER NOT NULL PRIMARY KEY, %3 INTEGER "
                                 "REFERENCES %4 (%2), %5 VARCHAR(20))")
                      .arg(N(kDetail), id, N(kLink), N(kMaster), N(kText))});
    if (HasFatalFailure()) return;
    for (int m = 1; m <= 3; ++m) InsertRow(dbs_, N(kMaster), {m, QStringLiteral("m%1").arg(m)});
    dbs_.Connection().transaction();
    for (int d = 1; d <= kDetailRows; ++d)
      InsertRow(dbs_, N(kDetail),
                {d, d <= kWithoutMaster ? QVariant(QMetaType::fromType<int>()) : 1 + d % 3,
                 QStringLiteral("row %1").arg(d)});
    dbs_.Connection().commit();
    dbs_.SetTables(dbs_.ReadStructure());
    dbs_.MarkLinkKeys();
    view_.setObjectName(QStringLiteral("Strandix1"));
    view_.SetShowTree(false);
    view_.SetDBStruct(&dbs_);
    view_.SetTableName(kDetail);
  }
  void TearDown() override {
    TView::SetPrefilterHook(nullptr);
    view_.Close();
    view_.SetDBStruct(nullptr);
    qunsetenv("STRANDIX_REGISTRY");
  }
  QString N(const QString& name) const { return DdlName(engine_, name); }

  // Opens the view and waits for its count; the rows the view reads itself
  // are the truth it is held against.
  qint64 OpenAndCount(TReport& report, int& rowsRead) {
    view_.Open();
    EXPECT_TRUE(QTest::qWaitFor([&] { return report.arrived(); }, kWaitMs));
    // Row by row: the count itself has set RecordCount.
    rowsRead = 0;
    for (view_.First(); !view_.Eof(); view_.Next()) ++rowsRead;
    view_.Close();
    EXPECT_TRUE(report.failure.isEmpty()) << report.failure.toStdString();
    return report.total.value_or(-1);
  }

  TDbEngine engine_ = TDbEngine::SQLite;
  QTemporaryDir dir_;
  TDBStruct dbs_;
  TStrandix view_;
};

TEST_P(RowCount, TheTotalArrivesAndMatchesTheRowsOfTheView) {
  auto* count = new TViewRowCount(&view_);
  TReport report;
  Follow(*count, report);
  const QString prefilter = QStringLiteral("t1.%1 > 100 and t1.%2 <> 'x'").arg(N("id"), N(kText));
  const struct {
    const char* name;
    bool outerJoin;
    QString prefilter;
    int rows;
  } cases[] = {
      {"outer join keeps the rows without a master", true, QString(), kDetailRows},
      {"inner join leaves them out", false, QString(), kDetailRows - kWithoutMaster},
      {"the prefilter's condition counts too", true, prefilter, kDetailRows - 100},
  };
  for (const auto& c : cases) {
    view_.SetOuterJoin(c.outerJoin);
    view_.SetPreFiltered(!c.prefilter.isEmpty());
    TView::SetPrefilterHook([&c](TView&) { return c.prefilter; });
    int rowsRead = 0;
    EXPECT_EQ(OpenAndCount(report, rowsRead), c.rows) << c.name;
    EXPECT_EQ(rowsRead, c.rows) << c.name;
  }
}

TEST_P(RowCount, AStatementEditedInThePreviewIsCountedAsSent) {
  TScriptedDialogsScope scope;
  auto* count = new TViewRowCount(&view_);
  TReport report;
  Follow(*count, report);
  const QString edited =
      QStringLiteral("SELECT %1 FROM %2 WHERE %1 <= 25").arg(N("id"), N(kDetail));
  scope.dialogs.answerModal([&](QObject* form) {
    form->findChild<QPlainTextEdit*>()->setPlainText(edited);
    return int(mrOk);
  });
  view_.SetShowSQL(true);
  int rowsRead = 0;
  EXPECT_EQ(OpenAndCount(report, rowsRead), 25);
  EXPECT_EQ(rowsRead, 25);
}

INSTANTIATE_TEST_SUITE_P(Engines, RowCount,
                         ::testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL,
                                           TDbEngine::MariaDB, TDbEngine::Firebird),
                         [](const auto& info) { return DbEngineName(info.param); });

TEST(RowCounter, AFailedCountNamesTheDatabaseAndWhatTheServerSaid) {
  QTemporaryDir dir;
  TDatabase db;
  db.SetDriverName(QStringLiteral("STANDARD"));
  db.Params().setValue(QStringLiteral("PATH"), dir.filePath(QStringLiteral("empty.sqlite")));
  db.Open();
  TRowCounter counter;
  QString failure;
  bool counted = false;
  QObject::connect(&counter, &TRowCounter::failed, [&](const QString& m) { failure = m; });
  QObject::connect(&counter, &TRowCounter::counted, [&](qint64) { counted = true; });
  counter.Start(db, QStringLiteral("select count(*) from no_such_table"));
  EXPECT_TRUE(counter.Counting());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !failure.isEmpty(); }, kWaitMs));
  EXPECT_FALSE(counted);
  EXPECT_FALSE(counter.Counting());
  EXPECT_TRUE(failure.contains(QStringLiteral("STANDARD database"))) << failure.toStdString();
  EXPECT_TRUE(failure.contains(QStringLiteral("no such table: no_such_table")))
      << failure.toStdString();
}

// PostgreSQL: a count that sleeps for a minute, while the view's own SELECT
// of the same rows does not (the prefilter's function sleeps only inside a
// count).
class SlowCount : public ::testing::Test {
 protected:
  void SetUp() override {
    STRANDIX_REQUIRE_DB_ENGINE(TDbEngine::PostgreSQL, facts);
    qputenv("STRANDIX_REGISTRY", dir_.filePath("registry.sqlite").toLocal8Bit());
    ConnectFreshDatabase(TDbEngine::PostgreSQL, facts, QStringLiteral("strandix_count_stop"),
                         dir_.path(), dbs_);
    if (HasFatalFailure()) return;
    RunDdl(dbs_,
           {QStringLiteral("CREATE TABLE slow (id INTEGER PRIMARY KEY, val VARCHAR(20))"),
            QStringLiteral("INSERT INTO slow SELECT n, 'v' || n FROM generate_series(1, 50) n"),
            QStringLiteral("CREATE FUNCTION slow_when_counting() RETURNS boolean LANGUAGE "
                           "plpgsql VOLATILE AS $$ BEGIN IF current_query() ILIKE 'select "
                           "count(*)%' THEN PERFORM pg_sleep(60); END IF; RETURN true; END $$")});
    if (HasFatalFailure()) return;
    dbs_.SetTables(dbs_.ReadStructure());
    view_.SetShowTree(false);
    view_.SetDBStruct(&dbs_);
    view_.SetTableName(QStringLiteral("slow"));
    view_.SetPreFiltered(true);
    TView::SetPrefilterHook([](TView&) { return QStringLiteral("slow_when_counting()"); });
    watcher_ = AddTestConnection(QStringLiteral("QPSQL"), facts, QStringLiteral("count-watch"),
                                 QStringLiteral("strandix_count_stop"));
    ASSERT_TRUE(watcher_.open()) << watcher_.lastError().text().toStdString();
  }
  void TearDown() override {
    TView::SetPrefilterHook(nullptr);
    view_.Close();
    view_.SetDBStruct(nullptr);
    watcher_.close();
    watcher_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("count-watch"));
    qunsetenv("STRANDIX_REGISTRY");
  }
  // When the running counts started on the server, as text; one per count.
  QStringList RunningCounts() {
    QSqlQuery q(watcher_);
    EXPECT_TRUE(q.exec(QStringLiteral(
        "SELECT query_start::text FROM pg_stat_activity WHERE state = 'active' AND query "
        "ILIKE 'select count(*)%slow_when_counting%' AND pid <> pg_backend_pid()")))
        << q.lastError().text().toStdString();
    QStringList starts;
    while (q.next()) starts << q.value(0).toString();
    return starts;
  }

  QTemporaryDir dir_;
  TDBStruct dbs_;
  TStrandix view_;
  QSqlDatabase watcher_;
};

TEST_F(SlowCount, ARequeryAndACloseStopItOnTheServerAndNothingIsReported) {
  auto* count = new TViewRowCount(&view_);
  TReport report;
  Follow(*count, report);
  view_.Open();
  QStringList running;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (running = RunningCounts()).size() == 1; }, kWaitMs));
  const QString firstStart = running.first();

  // A re-query: the first count stops, the second one runs alone.
  view_.Close();
  view_.Open();
  EXPECT_TRUE(count->Counting());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        running = RunningCounts();
        return running.size() == 1 && running.first() != firstStart;
      },
      kWaitMs))
      << running.join(", ").toStdString();

  // Closing returns at once and the server stops counting long before the
  // minute is up.
  view_.Close();
  EXPECT_FALSE(count->Counting());
  EXPECT_TRUE(QTest::qWaitFor([&] { return RunningCounts().isEmpty(); }, kWaitMs));
  QTest::qWait(200);  // what the stopped counts might still post
  EXPECT_FALSE(report.arrived());
}

}  // namespace
}  // namespace strandix::testing
