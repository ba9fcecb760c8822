// A view larger than its row window, on each engine: the composed SELECT is
// put in a total order by the table's key (or the engine's row identity),
// Last counts the rows and reads the tail in the reversed order, and rows
// before it come back on demand. A statement edited in the SQL preview has
// no order anyone vouches for: all its rows are kept, and the view says so.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <algorithm>

#include "components/compose/NodeKeys.h"
#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "platform/data/Query.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/components/FreshEngineDatabase.h"

namespace strandix::testing {
namespace {

constexpr int kRows = 700;
constexpr int kBlock = 100;
constexpr int kWindow = 300;

class ViewWindow : public ::testing::TestWithParam<TDbEngine> {
 protected:
  void SetUp() override {
    engine_ = GetParam();
    STRANDIX_REQUIRE_DB_ENGINE(engine_, facts);
    qputenv("STRANDIX_REGISTRY", dir_.filePath("registry.sqlite").toLocal8Bit());
    ConnectFreshDatabase(engine_, facts, QStringLiteral("strandix_rowwin"), dir_.path(), dbs_);
    if (HasFatalFailure()) return;
    CreateTables();
    if (HasFatalFailure()) return;
    dbs_.SetTables(dbs_.ReadStructure());
    dbs_.MarkLinkKeys();
    view_.SetDBStruct(&dbs_);
    view_.SetBlockRows(kBlock);
    view_.SetWindowRows(kWindow);
  }
  void TearDown() override {
    view_.Close();
    view_.SetDBStruct(nullptr);
    qunsetenv("STRANDIX_REGISTRY");
  }
  QString N(const char* name) const { return DdlName(engine_, QString::fromLatin1(name)); }

  // wcust(id, name): 3 rows. worders(id, cust_id, note): note repeats (and
  // is NULL for every ninth row), so the order by note alone is not total.
  // wlog(code, txt): no key at all, codes repeat.
  void CreateTables() {
    RunDdl(dbs_, {"CREATE TABLE " + N("wcust") + " (" + N("id") +
                      " INTEGER NOT NULL PRIMARY KEY, " + N("name") + " VARCHAR(20))",
                  "CREATE TABLE " + N("worders") + " (" + N("id") +
                      " INTEGER NOT NULL PRIMARY KEY, " + N("cust_id") + " INTEGER REFERENCES " +
                      N("wcust") + " (" + N("id") + "), " + N("note") + " VARCHAR(20))",
                  "CREATE TABLE " + N("wlog") + " (" + N("code") + " INTEGER, " + N("txt") +
                      " VARCHAR(20))"});
    if (HasFatalFailure()) return;
    for (int c = 1; c <= 3; ++c) InsertRow(dbs_, N("wcust"), {c, QStringLiteral("c%1").arg(c)});
    if (engine_ == TDbEngine::Firebird) {
      RunDdl(dbs_, {QStringLiteral(
                        "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= %1) DO BEGIN "
                        "INSERT INTO %2 VALUES (:i, 1 + MOD(:i, 3), IIF(MOD(:i, 9) = 0, NULL, "
                        "'n' || MOD(:i, 5))); INSERT INTO %3 VALUES (MOD(:i, 4), 'l' || :i); "
                        "i = i + 1; END END")
                        .arg(kRows)
                        .arg(N("worders"), N("wlog"))});
      return;
    }
    QStringList orders, log;
    for (int i = 1; i <= kRows; ++i) {
      orders << QStringLiteral("(%1, %2, %3)")
                    .arg(i)
                    .arg(1 + i % 3)
                    .arg(i % 9 == 0 ? QStringLiteral("NULL") : QStringLiteral("'n%1'").arg(i % 5));
      log << QStringLiteral("(%1, 'l%2')").arg(i % 4).arg(i);
    }
    RunDdl(dbs_, {"INSERT INTO " + N("worders") + " VALUES " + orders.join(','),
                  "INSERT INTO " + N("wlog") + " VALUES " + log.join(',')});
  }

  // The ids of worders in the order (note, id), as the engine gives them.
  QList<int> OrderByNoteThenId() {
    TQuery q;
    q.SetDatabase(&dbs_);
    q.SetSQLText("SELECT " + N("id") + " FROM " + N("worders") + " ORDER BY " + N("note") + ", " +
                 N("id"));
    q.Open();
    QList<int> ids;
    for (; !q.Eof(); q.Next()) ids << q.Fields(0)->AsVariant().toInt();
    return ids;
  }
  int Id() { return view_.Fields(0)->AsVariant().toInt(); }

  TDbEngine engine_ = TDbEngine::SQLite;
  QTemporaryDir dir_;
  TDBStruct dbs_;
  TStrandix view_;
};

TEST_P(ViewWindow, AnOrderByANonKeyColumnIsCompletedByTheKeyAndServesAnyRow) {
  const QList<int> expected = OrderByNoteThenId();
  ASSERT_EQ(expected.size(), kRows);
  view_.SetTableName(QStringLiteral("worders"));
  view_.Table()->OrderFields = QStringList{FieldKey(QStringLiteral("t1"), QStringLiteral("note"))};
  view_.Open();
  ASSERT_TRUE(view_.RowsBounded());
  const TPagedStatement paged = view_.ComposedPagedStatement();
  ASSERT_EQ(paged.order.size(), 2);
  EXPECT_TRUE(paged.order.last().expression.contains(QStringLiteral("id")));
  EXPECT_TRUE(view_.CountSQL().startsWith(QStringLiteral("select count(*) from ")));

  view_.Last();
  EXPECT_EQ(view_.KnownRecordCount(), std::optional<qint64>(kRows));
  EXPECT_EQ(view_.RecNo(), kRows);
  EXPECT_EQ(Id(), expected.last());
  for (int recNo = kRows - 1; recNo > kRows - 2 * kBlock - 3; --recNo) {
    view_.Prior();
    ASSERT_EQ(Id(), expected[recNo - 1]) << "row " << recNo;
  }
  view_.First();
  EXPECT_EQ(Id(), expected.first());
  // Three other blocks visited since: the first block is gone.
  for (const int recNo : {250, 350, 450, kRows}) view_.SetRecNo(recNo);
  ASSERT_FALSE(view_.RowAtHand(10));
  ASSERT_TRUE(view_.Locate(view_.Fields(0)->FieldName(), expected[10]));
  EXPECT_EQ(view_.RecNo(), 11);
  view_.SetRecNo(450);
  view_.Refresh();
  EXPECT_EQ(view_.RecNo(), 450);
  EXPECT_EQ(Id(), expected[449]);
  EXPECT_FALSE(view_.RecordLost());
  EXPECT_GT(view_.RowSeeks(), 0) << "the composed order carries its values: rows are sought";
  EXPECT_LE(view_.RowCache().HeldRows(), kWindow + kBlock);
  // The record goes: the view stands on its first row and says so.
  RunDdl(dbs_, {"DELETE FROM " + N("worders") + " WHERE " + N("id") + " = " +
                QString::number(expected[449])});
  view_.Refresh();
  EXPECT_TRUE(view_.RecordLost());
  EXPECT_EQ(view_.RecNo(), 1);
  EXPECT_EQ(Id(), expected.first());
}

TEST_P(ViewWindow, ATableWithoutAKeyIsOrderedByTheEnginesRowIdentity) {
  view_.SetTableName(QStringLiteral("wlog"));
  view_.Open();
  // MariaDB has no row identity: there, every row is kept.
  EXPECT_EQ(view_.RowsBounded(), engine_ != TDbEngine::MariaDB);
  QStringList forwards, backwards;
  for (; !view_.Eof(); view_.Next()) forwards << view_.Fields(1)->AsString();
  view_.Last();
  for (; !view_.Bof(); view_.Prior()) backwards.prepend(view_.Fields(1)->AsString());
  EXPECT_EQ(forwards.size(), kRows);
  EXPECT_EQ(backwards, forwards);
  if (view_.RowsBounded()) {
    EXPECT_LE(view_.RowCache().HeldRows(), kWindow + kBlock);
  } else {
    EXPECT_EQ(view_.RowCache().HeldRows(), kRows);
  }
}

TEST_P(ViewWindow, AStatementEditedInThePreviewKeepsAllItsRows) {
  TScriptedDialogsScope scope;
  view_.SetTableName(QStringLiteral("worders"));
  view_.SetShowSQL(true);
  scope.dialogs.answerModal([](QObject*) { return int(mrOk); });
  view_.Open();
  EXPECT_TRUE(view_.RowsBounded()) << "the composed text, confirmed as it stands";
  view_.Close();

  scope.dialogs.answerModal([this](QObject* f) {
    f->findChild<QPlainTextEdit*>()->setPlainText("SELECT t1." + N("id") + ", t1." + N("note") +
                                                  " FROM " + N("worders") + " t1");
    return int(mrOk);
  });
  view_.Open();
  EXPECT_FALSE(view_.RowsBounded());
  view_.Last();
  EXPECT_EQ(view_.RecordCount(), kRows);
  EXPECT_EQ(view_.RowCache().HeldRows(), kRows);
  QList<int> ids;
  for (view_.First(); !view_.Eof(); view_.Next()) ids << Id();
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids.size(), kRows);
  EXPECT_EQ(ids.last(), kRows);
}

std::string EngineCaseName(const ::testing::TestParamInfo<TDbEngine>& info) {
  return DbEngineName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Engines, ViewWindow,
                         ::testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL,
                                           TDbEngine::MariaDB, TDbEngine::Firebird),
                         EngineCaseName);

}  // namespace
}  // namespace strandix::testing
