// A dataset larger than its row window, on each engine: rows come in a
// total order, so that the dataset holds a few blocks of them and fetches
// the others again by position (forwards, or reversed from the end) when
// they are wanted. A statement without such an order keeps every row.
#include <QCoreApplication>

#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "tests/data/DataFixture.h"

namespace strandix::testing {
namespace {

constexpr int kRows = 1000;
constexpr int kBlock = 100;
constexpr int kWindow = 300;

class DataSetWindowTest : public DataEngineTest {
 protected:
  // dwin: ids 1..1000; grp NULL for every tenth id, else id % 7, so that the
  // order (grp, id) puts NULLs where each engine puts them and reversing it
  // must turn that around too.
  void SetUp() override {
    DataEngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    DropLater(QStringLiteral("dwin"));
    Exec({QStringLiteral(
        "CREATE TABLE dwin (id INTEGER NOT NULL PRIMARY KEY, grp INTEGER, label VARCHAR(20))")});
    if (Engine() == DataEngine::Firebird) {
      Exec({QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= %1) DO "
                           "BEGIN INSERT INTO dwin VALUES (:i, IIF(MOD(:i, 10) = 0, NULL, "
                           "MOD(:i, 7)), 'r' || :i); i = i + 1; END END")
                .arg(kRows)});
    } else {
      QStringList rows;
      for (int i = 1; i <= kRows; ++i)
        rows << QStringLiteral("(%1, %2, 'r%1')")
                    .arg(i)
                    .arg(i % 10 == 0 ? QStringLiteral("NULL") : QString::number(i % 7));
      Exec({QStringLiteral("INSERT INTO dwin VALUES ") + rows.join(QLatin1Char(','))});
    }
    // The order as the engine gives it, read whole by a plain query.
    TQuery all;
    all.SetDatabase(db_.get());
    all.SetSQLText(QStringLiteral("SELECT id FROM dwin ORDER BY grp, id"));
    all.Open();
    for (; !all.Eof(); all.Next()) order_.append(all.Fields(0)->AsVariant().toInt());
    ASSERT_EQ(order_.size(), kRows);
  }

  void OpenWindowed(TQuery& q, bool withCount = true) {
    q.SetDatabase(db_.get());
    q.SetBlockRows(kBlock);
    q.SetWindowRows(kWindow);
    q.SetSQLText(QStringLiteral("SELECT id, grp, label FROM dwin"));
    q.SetRowOrder({{QStringLiteral("grp"), false}, {QStringLiteral("id"), false}},
                  withCount ? QStringLiteral("SELECT count(*) FROM dwin") : QString());
    q.Open();
    ASSERT_TRUE(q.RowsBounded());
  }
  static int Id(TQuery& q) { return q.Fields(0)->AsVariant().toInt(); }
  static void ExpectRowAt(TQuery& q, int recNo, const QList<int>& order) {
    EXPECT_EQ(q.RecNo(), recNo);
    EXPECT_EQ(Id(q), order[recNo - 1]) << "row " << recNo;
    EXPECT_EQ(q.Fields(2)->AsString(), QStringLiteral("r%1").arg(order[recNo - 1]));
  }

  QList<int> order_;
};

TEST_P(DataSetWindowTest, ScrollsToTheEndAndBackHoldingOnlyTheWindow) {
  TQuery q;
  OpenWindowed(q);
  QList<int> forwards, backwards;
  int mostHeld = 0;
  for (; !q.Eof(); q.Next()) {
    forwards.append(Id(q));
    mostHeld = qMax(mostHeld, q.RowCache().HeldRows());
  }
  EXPECT_EQ(forwards, order_);
  EXPECT_TRUE(q.AllRowsFetched());
  EXPECT_EQ(q.RecordCount(), kRows);
  for (; !q.Bof(); q.Prior()) {
    backwards.prepend(Id(q));
    mostHeld = qMax(mostHeld, q.RowCache().HeldRows());
  }
  EXPECT_EQ(backwards, order_);
  EXPECT_EQ(q.RecNo(), 1);
  EXPECT_LE(mostHeld, kWindow + kBlock);
}

TEST_P(DataSetWindowTest, LastReadsTheTailInReverseAndPriorCrossesBlockEdges) {
  TQuery q;
  OpenWindowed(q);
  q.Last();
  EXPECT_TRUE(q.Eof());
  ASSERT_EQ(q.KnownRecordCount(), std::optional<qint64>(kRows));
  ExpectRowAt(q, kRows, order_);
  EXPECT_LT(q.CursorRowsFetched(), kRows) << "the rows before the tail were not all read";
  // Back over three block edges, NULLs of the order included.
  for (int recNo = kRows - 1; recNo >= kRows - 3 * kBlock - 5; --recNo) {
    q.Prior();
    ExpectRowAt(q, recNo, order_);
  }
  EXPECT_LE(q.RowCache().HeldRows(), kWindow + kBlock);
  // Jumps: the middle, the first row, the last again.
  q.SetRecNo(kRows / 2);
  ExpectRowAt(q, kRows / 2, order_);
  q.First();
  ExpectRowAt(q, 1, order_);
  q.Last();
  ExpectRowAt(q, kRows, order_);

  // Without a count, Last reads to the end, holding only the window.
  TQuery uncounted;
  OpenWindowed(uncounted, false);
  uncounted.Last();
  ExpectRowAt(uncounted, kRows, order_);
  EXPECT_LE(uncounted.RowCache().HeldRows(), kWindow + kBlock);
  uncounted.First();
  ExpectRowAt(uncounted, 1, order_);
}

TEST_P(DataSetWindowTest, LocateFindsRowsThatWereEvicted) {
  TQuery q;
  OpenWindowed(q);
  q.Last();
  ASSERT_FALSE(q.RowAtHand(5));
  struct {
    int id;
    bool found;
  } cases[] = {{order_[5], true}, {order_[kRows / 2], true}, {order_.last(), true}, {0, false}};
  for (const auto& c : cases) {
    const int before = q.RecNo();
    EXPECT_EQ(q.Locate(QStringLiteral("id"), c.id), c.found) << c.id;
    if (c.found) {
      ExpectRowAt(q, int(order_.indexOf(c.id)) + 1, order_);
    } else {
      EXPECT_EQ(q.RecNo(), before);
    }
  }
  // Two fields, a NULL among them.
  const int firstNull = order_.indexOf(10) + 1;
  ASSERT_TRUE(q.Locate(QStringLiteral("grp;id"), QVariantList{QVariant(), 10}));
  EXPECT_EQ(q.RecNo(), firstNull);
}

TEST_P(DataSetWindowTest, RefreshStandsOnTheSameRowFarFromTheStart) {
  TQuery q;
  OpenWindowed(q);
  q.SetRecNo(777);
  ExpectRowAt(q, 777, order_);
  q.Refresh();
  ExpectRowAt(q, 777, order_);
  EXPECT_LE(q.RowCache().HeldRows(), kWindow + kBlock);
  q.Next();
  ExpectRowAt(q, 778, order_);
}

TEST_P(DataSetWindowTest, AStatementWithoutATotalOrderKeepsEveryRow) {
  TQuery q;
  q.SetDatabase(db_.get());
  q.SetBlockRows(kBlock);
  q.SetWindowRows(kWindow);
  q.SetSQLText(QStringLiteral("SELECT id, grp, label FROM dwin"));
  q.Open();
  EXPECT_FALSE(q.RowsBounded());
  q.Last();
  EXPECT_EQ(q.RecordCount(), kRows);
  EXPECT_EQ(q.RowCache().HeldRows(), kRows);
  EXPECT_TRUE(q.Locate(QStringLiteral("id"), 3));
  EXPECT_EQ(q.Fields(2)->AsString(), QStringLiteral("r3"));
}

// A total counted elsewhere: the grid's rows grow to it at once, and a row
// far ahead shows once its block came, fetched after the paint that asked.
TEST_P(DataSetWindowTest, TheGridGrowsToAKnownCountAndFetchesRowsItShows) {
  TQuery q;
  OpenWindowed(q);
  TDataSetModel model;
  model.SetDataSet(&q);
  ASSERT_EQ(model.rowCount(), 1);
  q.SetKnownRecordCount(kRows);
  EXPECT_EQ(model.rowCount(), kRows);
  EXPECT_FALSE(model.canFetchMore(QModelIndex()));
  const QModelIndex far = model.index(900, 2);
  EXPECT_FALSE(model.data(far).isValid()) << "a paint never waits for the database";
  int loaded = 0;
  QObject::connect(&model, &QAbstractItemModel::dataChanged, [&] { ++loaded; });
  for (int i = 0; i < 20 && loaded == 0; ++i) QCoreApplication::processEvents();
  ASSERT_GT(loaded, 0);
  EXPECT_EQ(model.data(far).toString(), QStringLiteral("r%1").arg(order_[900]));
  EXPECT_TRUE(q.RowAtHand(900));
}

// Rows just past those the opening read come by reading on from its cursor;
// with the total known they add no rows to the grid, and the grid must
// still be told that they came, or it shows them empty.
TEST_P(DataSetWindowTest, RowsReadOnFromTheOpeningCursorAreAnnouncedToTheGrid) {
  TQuery q;
  OpenWindowed(q);
  TDataSetModel model;
  model.SetDataSet(&q);
  q.SetKnownRecordCount(kRows);
  ASSERT_FALSE(q.RowAtHand(5));
  const QModelIndex near = model.index(5, 2);
  EXPECT_FALSE(model.data(near).isValid());
  bool told = false;
  QObject::connect(&model, &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& from, const QModelIndex& to) {
                     told = told || (from.row() <= 5 && to.row() >= 5);
                   });
  for (int i = 0; i < 20 && !q.RowAtHand(5); ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(q.RowAtHand(5));
  EXPECT_TRUE(told) << "the grid was not told that the row came";
  EXPECT_EQ(model.data(near).toString(), QStringLiteral("r%1").arg(order_[5]));
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSetWindowTest, ::testing::ValuesIn(kAllDataEngines),
                         DataEngineParamName);

}  // namespace
}  // namespace strandix::testing
