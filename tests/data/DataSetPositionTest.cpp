// A dataset standing on a row found by its key before its place among the
// rows is counted, on each engine: the moves made before the count
// arrives, the count arriving (every position moved, the grid showing the
// same rows), the moves that count in place, and a count that fails.
// The count arrives through the event loop: until the test lets events
// through, it has not.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/PagedStatement.h"
#include "platform/data/Query.h"
#include "platform/data/RowCounter.h"
#include "platform/engine/EngineErrors.h"
#include "platform/ui/qt/DBGrid.h"
#include "tests/data/DataFixture.h"

namespace strandix::testing {
namespace {

constexpr int kRows = 600;
constexpr int kBlock = 50;
constexpr int kWindow = 150;

// Lets events through until done says so or some seconds passed.
bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return done();
}

// A count of the rows before a row that the engine refuses: the statement
// names a table that is not there.
class TRefusedCountQuery : public TQuery {
 protected:
  bool StartCountingRowsBefore(const QVector<QVariant>&) override {
    counter_.Start(*Database(), QStringLiteral("SELECT count(*) FROM no_such_table_here"));
    return true;
  }
  void CancelCountingRowsBefore() override { counter_.Cancel(); }

 private:
  TRowCounter counter_{this};

 public:
  TRefusedCountQuery() {
    connect(&counter_, &TRowCounter::failed, this,
            [this](const QString& message) { RowsBeforeCountFailed(message); });
  }
};

// Deletes the current row by its id, as a table does.
class TDeletingQuery : public TQuery {
 protected:
  void InternalDelete() override {
    QSqlQuery del(Database()->Connection());
    if (!del.prepare(QStringLiteral("DELETE FROM dpos WHERE id = ?")))
      throw EDatabaseError(del.lastError().text());
    del.addBindValue(FieldByName(QStringLiteral("id"))->AsVariant());
    if (!del.exec()) throw EDatabaseError(del.lastError().text());
    RemoveCurrentRow();
  }
};

struct TOrderCase {
  const char* name;
  QList<TOrderTerm> terms;
};

// grp holds NULLs, so that the rows before a row are read (and counted)
// in two parts where the engine sorts NULLs first; id alone is never NULL.
QList<TOrderCase> Orders() {
  return {{"a column with NULLs, then the key",
           {{QStringLiteral("grp"), false}, {QStringLiteral("id"), false, -1, true}}},
          {"the key alone, descending", {{QStringLiteral("id"), true, -1, true}}}};
}

class DataSetPositionTest : public DataEngineTest {
 protected:
  void SetUp() override {
    DataEngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    DropLater(QStringLiteral("dpos"));
    Exec(
        {QStringLiteral("CREATE TABLE dpos (id INTEGER NOT NULL PRIMARY KEY, grp INTEGER, "
                        "label VARCHAR(20))")});
    ASSERT_TRUE(db_->Connection().transaction());
    QSqlQuery insert(db_->Connection());
    ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO dpos VALUES (?, ?, ?)")));
    for (int i = 1; i <= kRows; ++i) {
      insert.addBindValue(i);
      insert.addBindValue(i % 10 == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(i % 7));
      insert.addBindValue(QStringLiteral("r%1").arg(i));
      ASSERT_TRUE(insert.exec());
    }
    insert.finish();
    ASSERT_TRUE(db_->Connection().commit());
  }

  QString OrderText(const QList<TOrderTerm>& terms) const {
    QStringList parts;
    for (const TOrderTerm& t : terms)
      parts << t.expression + (t.descending ? QStringLiteral(" DESC") : QString());
    return parts.join(QStringLiteral(", "));
  }

  // The ids in the engine's own order.
  QList<int> EngineOrder(const QList<TOrderTerm>& terms) {
    TQuery all;
    all.SetDatabase(db_.get());
    all.SetSQLText(QStringLiteral("SELECT id FROM dpos ORDER BY ") + OrderText(terms));
    all.Open();
    QList<int> ids;
    for (; !all.Eof(); all.Next()) ids << all.Fields(0)->AsVariant().toInt();
    return ids;
  }

  void OpenPositioned(TQuery& q, const QList<TOrderTerm>& terms) {
    q.SetDatabase(db_.get());
    q.SetBlockRows(kBlock);
    q.SetWindowRows(kWindow);
    q.SetPositionInBackground(true);
    q.SetSQLText(QStringLiteral("SELECT id, grp, label FROM dpos"));
    TPagedStatement order;
    order.order = terms;
    order.countSql = QStringLiteral("SELECT count(*) FROM dpos");
    order.conditionJoin = QStringLiteral(" WHERE ");
    order.keyTerms = {int(terms.size()) - 1};
    q.SetRowOrder(order);
    q.Open();
    ASSERT_TRUE(q.RowsBounded());
  }

  static int Id(TQuery& q) { return q.FieldByName(QStringLiteral("id"))->AsVariant().toInt(); }
};

TEST_P(DataSetPositionTest, MovesBeforeTheCountArrivesReadTheRightRows) {
  for (const TOrderCase& c : Orders()) {
    SCOPED_TRACE(c.name);
    const QList<int> expected = EngineOrder(c.terms);
    TQuery q;
    OpenPositioned(q, c.terms);
    const int at = 400;
    ASSERT_TRUE(q.Locate(QStringLiteral("id"), expected[at]));
    EXPECT_EQ(Id(q), expected[at]);
    ASSERT_FALSE(q.PositionKnown());
    // Counted from the first row at hand: a block before it.
    EXPECT_EQ(q.RecNo(), kBlock + 1);
    EXPECT_FALSE(q.KnownRecordCount());
    EXPECT_FALSE(q.Bof());
    // Down past the rows at hand, and back up to the first of them.
    for (int i = 1; i <= kBlock + 20; ++i) {
      q.Next();
      ASSERT_EQ(Id(q), expected[at + i]) << i;
    }
    EXPECT_EQ(q.MoveBy(-(kBlock + 20) - kBlock), -(kBlock + 20) - kBlock);
    EXPECT_EQ(Id(q), expected[at - kBlock]);
    EXPECT_EQ(q.RecNo(), 1);
    EXPECT_FALSE(q.PositionKnown());
    // Above it: the rows before are counted in place.
    q.Prior();
    EXPECT_TRUE(q.PositionKnown());
    EXPECT_FALSE(q.Bof());
    EXPECT_EQ(Id(q), expected[at - kBlock - 1]);
    EXPECT_EQ(q.RecNo(), at - kBlock);
    q.Next();
    EXPECT_EQ(q.RecNo(), at - kBlock + 1);
    // A row near the top: the rows before it are all at hand, nothing is counted.
    ASSERT_TRUE(q.Locate(QStringLiteral("id"), expected[20]));
    EXPECT_TRUE(q.PositionKnown());
    EXPECT_EQ(q.RecNo(), 21);
  }
}

TEST_P(DataSetPositionTest, TheArrivingCountPlacesTheRowsAndTheGridKeepsThemInSight) {
  const QList<TOrderTerm> terms = Orders()[0].terms;
  const QList<int> expected = EngineOrder(terms);
  TQuery q;
  OpenPositioned(q, terms);
  TDBGrid grid;
  grid.resize(400, 300);
  TDataSource source;
  source.SetDataSet(&q);
  grid.SetDataSource(&source);
  grid.show();
  const int at = 450;
  ASSERT_TRUE(q.Locate(QStringLiteral("id"), expected[at]));
  ASSERT_FALSE(q.PositionKnown());
  const QAbstractItemModel* model = grid.model();
  EXPECT_EQ(model->rowCount(), q.RecordCount());
  grid.scrollTo(model->index(q.RecNo() - 1, 0), QAbstractItemView::PositionAtTop);
  const QString top = model->data(model->index(grid.rowAt(0), 0)).toString();
  EXPECT_EQ(top, QString::number(expected[at]));
  QSignalSpy shifted(&q, &TDataSet::rowsShifted);
  ASSERT_TRUE(WaitFor([&] { return q.PositionKnown(); }));
  ASSERT_EQ(shifted.size(), 1);
  EXPECT_EQ(shifted.first().first().toInt(), at - kBlock);
  EXPECT_EQ(q.RecNo(), at + 1);
  EXPECT_EQ(Id(q), expected[at]);
  // The grid: more rows, the same one current and the same one on top.
  EXPECT_EQ(model->rowCount(), q.RecordCount());
  EXPECT_EQ(grid.currentIndex().row(), at);
  EXPECT_EQ(grid.rowAt(0), at);
  EXPECT_EQ(model->data(model->index(grid.rowAt(0), 0)).toString(), top);
  // Keys that go above the rows at hand before their place is known:
  // the grid takes the person there all the same.
  ASSERT_TRUE(q.Locate(QStringLiteral("id"), expected[at]));
  ASSERT_FALSE(q.PositionKnown());
  q.SetRecNo(1);
  grid.setFocus();
  QTest::keyClick(&grid, Qt::Key_Up);
  EXPECT_TRUE(q.PositionKnown());
  EXPECT_EQ(Id(q), expected[at - kBlock - 1]);
  EXPECT_EQ(grid.currentIndex().row(), at - kBlock - 1);
  ASSERT_TRUE(q.Locate(QStringLiteral("id"), expected[at]));
  ASSERT_FALSE(q.PositionKnown());
  QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(Id(q), expected[0]);
  EXPECT_EQ(grid.currentIndex().row(), 0);
  ASSERT_TRUE(q.Locate(QStringLiteral("id"), expected[at]));
  // Now the rows above come by position, and the ends are where they are.
  ASSERT_TRUE(WaitFor([&] { return q.PositionKnown(); }));
  q.Prior();
  EXPECT_EQ(Id(q), expected[at - 1]);
  q.First();
  EXPECT_EQ(Id(q), expected[0]);
  q.Last();
  EXPECT_EQ(q.RecNo(), kRows);
  EXPECT_EQ(Id(q), expected[kRows - 1]);
}

TEST_P(DataSetPositionTest, FirstLastRefreshAndLocateBeforeTheCountArrives) {
  const QList<TOrderTerm> terms = Orders()[0].terms;
  const QList<int> expected = EngineOrder(terms);
  TQuery q;
  OpenPositioned(q, terms);
  ASSERT_TRUE(q.Locate(QStringLiteral("id"), expected[300]));
  q.First();
  EXPECT_TRUE(q.PositionKnown());
  EXPECT_EQ(q.RecNo(), 1);
  EXPECT_EQ(Id(q), expected[0]);
  EXPECT_TRUE(q.Bof());

  ASSERT_TRUE(q.Locate(QStringLiteral("id"), expected[300]));
  ASSERT_FALSE(q.PositionKnown());
  q.Last();
  EXPECT_EQ(q.RecNo(), kRows);
  EXPECT_EQ(Id(q), expected[kRows - 1]);
  EXPECT_EQ(q.KnownRecordCount(), std::optional<qint64>(kRows));

  // A refresh keeps the record; another Locate drops the count of the first.
  ASSERT_TRUE(q.Locate(QStringLiteral("id"), expected[250]));
  q.Refresh();
  EXPECT_FALSE(q.RecordLost());
  EXPECT_EQ(Id(q), expected[250]);
  ASSERT_TRUE(q.Locate(QStringLiteral("id"), expected[500]));
  ASSERT_TRUE(WaitFor([&] { return q.PositionKnown(); }));
  EXPECT_EQ(q.RecNo(), 501);
  EXPECT_EQ(Id(q), expected[500]);

  // A total counted elsewhere places rows whose last one is at hand.
  ASSERT_TRUE(q.Locate(QStringLiteral("id"), expected[kRows - 10]));
  ASSERT_TRUE(q.AllRowsFetched());
  ASSERT_FALSE(q.PositionKnown());
  q.SetKnownRecordCount(kRows);
  EXPECT_TRUE(q.PositionKnown());
  EXPECT_EQ(q.RecNo(), kRows - 9);
  EXPECT_EQ(q.KnownRecordCount(), std::optional<qint64>(kRows));
}

TEST_P(DataSetPositionTest, ACountThatFailsLeavesThePositionsAndMovesCountInPlace) {
  const QList<TOrderTerm> terms = Orders()[1].terms;
  const QList<int> expected = EngineOrder(terms);
  TRefusedCountQuery q;
  OpenPositioned(q, terms);
  QSignalSpy failed(&q, &TDataSet::positionFailed);
  ASSERT_TRUE(q.Locate(QStringLiteral("id"), expected[400]));
  EXPECT_TRUE(q.PositionBeingCounted());
  ASSERT_TRUE(WaitFor([&] { return !failed.isEmpty(); }));
  EXPECT_FALSE(q.PositionBeingCounted()) << "nothing counts it any more";
  EXPECT_TRUE(failed.first().first().toString().contains(QStringLiteral("no_such_table_here"),
                                                         Qt::CaseInsensitive))
      << failed.first().first().toString().toStdString();
  EXPECT_FALSE(q.PositionKnown());
  q.Next();
  EXPECT_EQ(Id(q), expected[401]);
  EXPECT_EQ(q.RecNo(), kBlock + 2);
  q.SetRecNo(1);
  q.Prior();
  EXPECT_TRUE(q.PositionKnown());
  EXPECT_EQ(Id(q), expected[400 - kBlock - 1]);
  EXPECT_EQ(q.RecNo(), 400 - kBlock);
}

TEST_P(DataSetPositionTest, ATotalThatCameBeforeThePlaceIsKeptTrue) {
  const QList<TOrderTerm> terms = Orders()[0].terms;
  const QList<int> expected = EngineOrder(terms);
  {
    SCOPED_TRACE("the last row reached after the count of the rows before failed");
    TRefusedCountQuery q;
    QSignalSpy failed(&q, &TDataSet::positionFailed);
    OpenPositioned(q, terms);
    ASSERT_TRUE(q.Locate(QStringLiteral("id"), expected[400]));
    q.SetKnownRecordCount(kRows);
    ASSERT_TRUE(WaitFor([&] { return !failed.isEmpty(); }));
    ASSERT_FALSE(q.PositionKnown());
    // Down to the last row by seeks: the total places the rows then.
    while (!q.Eof()) q.Next();
    EXPECT_EQ(Id(q), expected[kRows - 1]);
    ASSERT_TRUE(WaitFor([&] { return q.PositionKnown(); }));
    EXPECT_EQ(q.RecNo(), kRows);
    EXPECT_EQ(q.KnownRecordCount(), std::optional<qint64>(kRows));
    EXPECT_EQ(q.MoveBy(-(kRows - 1 - 400)), -(kRows - 1 - 400));
    EXPECT_EQ(Id(q), expected[400]);
    EXPECT_EQ(q.RecNo(), 401);
  }
  {
    SCOPED_TRACE("a row deleted meanwhile");
    TDeletingQuery q;
    OpenPositioned(q, terms);
    ASSERT_TRUE(q.Locate(QStringLiteral("id"), expected[400]));
    ASSERT_FALSE(q.PositionKnown());
    // The view's own count of all the rows comes first; it waits for the place.
    q.SetKnownRecordCount(kRows);
    ASSERT_FALSE(q.PositionKnown());
    q.Delete();
    EXPECT_EQ(Id(q), expected[401]);
    ASSERT_TRUE(WaitFor([&] { return q.PositionKnown(); }));
    EXPECT_EQ(q.RecNo(), 401);
    EXPECT_EQ(q.KnownRecordCount(), std::optional<qint64>(kRows - 1));
    q.Last();
    EXPECT_EQ(q.RecNo(), kRows - 1);
    EXPECT_EQ(Id(q), expected[kRows - 1]);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSetPositionTest, ::testing::ValuesIn(kAllDataEngines),
                         DataEngineParamName);

}  // namespace
}  // namespace strandix::testing
