// The grid model fetches rows in blocks as the view scrolls, and the grid's
// row follows the dataset's current row both ways.
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/ui/qt/DBGrid.h"
#include "tests/data/DataFixture.h"

namespace strandix::testing {
namespace {

class DataSetModelTest : public DataEngineTest {
 protected:
  void MakeBig(int rows) {
    // The rows are made by a recursive statement in one INSERT: id runs 1 to rows, label is 'row '
    // followed by the id, and hidden is always 'h'.
    DropLater(QStringLiteral("dbig"));
    Exec({QStringLiteral("CREATE TABLE dbig (id INTEGER PRIMARY KEY, label TEXT, hidden TEXT)"),
          QStringLiteral("INSERT INTO dbig WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                         "FROM c WHERE x < %1) SELECT x, 'row ' || x, 'h' FROM c")
              .arg(rows)});
  }
  void OpenBig(TQuery& q) {
    q.SetDatabase(db_.get());
    q.SetSQLText(QStringLiteral("SELECT id, label, hidden FROM dbig ORDER BY id"));
    q.Open();
  }
};

TEST_P(DataSetModelTest, RowsGrowOnlyAsTheModelFetchesMore) {
  MakeBig(1000);
  TQuery q;
  OpenBig(q);
  TDataSetModel model;
  model.SetBlockSize(256);
  model.SetDataSet(&q);
  // Before anything is fetched the model shows a single row.
  EXPECT_EQ(model.rowCount(), 1);
  EXPECT_TRUE(model.canFetchMore(QModelIndex()));
  model.fetchMore(QModelIndex());
  EXPECT_EQ(model.rowCount(), 256);
  EXPECT_EQ(q.CursorRowsFetched(), 256);
  model.fetchMore(QModelIndex());
  EXPECT_EQ(model.rowCount(), 512);
  // 512 becomes 768, then 1000 with a last block of only 232 rows; the loop's third call finds
  // nothing more.
  for (int i = 0; i < 3; ++i) model.fetchMore(QModelIndex());
  EXPECT_EQ(model.rowCount(), 1000);
  EXPECT_FALSE(model.canFetchMore(QModelIndex()));
  // Row 999 of the model is id 1000, and column 1 is label.
  EXPECT_EQ(model.data(model.index(999, 1)).toString(), QStringLiteral("row 1000"));
  q.Close();
  // Closing the dataset empties the model of rows and columns alike.
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.columnCount(), 0);
}

TEST_P(DataSetModelTest, ColumnsAreTheVisibleFieldsUnderTheirLabels) {
  MakeBig(10);
  TQuery q;
  OpenBig(q);
  TDataSetModel model;
  model.SetDataSet(&q);
  ASSERT_EQ(model.columnCount(), 3);
  q.FieldByName(QStringLiteral("hidden"))->SetVisible(false);
  q.FieldByName(QStringLiteral("label"))->SetDisplayLabel(QStringLiteral("Label of row"));
  // Hiding a field takes its column out of the model at once, with no reopening of the query.
  ASSERT_EQ(model.columnCount(), 2);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Label of row"));
  EXPECT_EQ(model.FieldOfColumn(1), q.FieldByName(QStringLiteral("label")));
  // A hidden field has no column, so its column is -1.
  EXPECT_EQ(model.ColumnOfField(q.FieldByName(QStringLiteral("hidden"))), -1);
}

TEST_P(DataSetModelTest, AGridOnALargeTableFetchesOneBlock) {
  MakeBig(200000);
  TQuery q;
  TDataSource source;
  source.SetDataSet(&q);
  TDBGrid grid;
  grid.resize(600, 400);
  grid.SetDataSource(&source);
  grid.show();
  // The grid is attached before the query opens, so it learns of the rows from the opening itself.
  OpenBig(q);
  QCoreApplication::processEvents();
  // 200000 rows are there, but showing the grid fetches only one default block.
  EXPECT_EQ(q.CursorRowsFetched(), TDataSetModel::kDefaultBlockSize);
  EXPECT_EQ(grid.Model()->rowCount(), TDataSetModel::kDefaultBlockSize);
  // Scrolling to the end of what is there fetches the next block, no more.
  grid.scrollToBottom();
  QCoreApplication::processEvents();
  EXPECT_EQ(q.CursorRowsFetched(), 2 * TDataSetModel::kDefaultBlockSize);
  EXPECT_FALSE(q.AllRowsFetched());
}

TEST_P(DataSetModelTest, TheGridRowFollowsTheDataSetAndClicksMoveIt) {
  MakeBig(50);
  TQuery q;
  TDataSource source;
  source.SetDataSet(&q);
  TDBGrid grid;
  grid.resize(600, 400);
  grid.SetDataSource(&source);
  grid.show();
  OpenBig(q);
  QCoreApplication::processEvents();
  EXPECT_EQ(grid.currentIndex().row(), 0);

  q.MoveBy(4);
  // A move of the dataset moves the grid's current row; 4 rows down from row 0 is row 4.
  EXPECT_EQ(grid.currentIndex().row(), 4);
  // The vertical header of the current row carries the row indicator.
  EXPECT_EQ(grid.Model()->headerData(4, Qt::Vertical).toString(), QStringLiteral("\u25B6"));

  TField* clicked = nullptr;
  grid.OnCellClick = [&](TDBGrid*, TField* f) { clicked = f; };
  int doubleClicks = 0;
  grid.OnDblClick = [&](TDBGrid*) { ++doubleClicks; };
  const QRect cell = grid.visualRect(grid.Model()->index(7, 1));
  QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
  // The clicked model row 7 counts from 0, while RecNo counts from 1, so it is 8.
  EXPECT_EQ(q.RecNo(), 8);
  EXPECT_EQ(clicked, q.FieldByName(QStringLiteral("label")));
  // SelectedIndex counts grid columns, and column 1 is label.
  EXPECT_EQ(grid.SelectedIndex(), 1);
  EXPECT_EQ(grid.SelectedField(), q.FieldByName(QStringLiteral("label")));
  QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(doubleClicks, 1);

  // With the first column hidden, the selected index counts grid columns.
  q.FieldByName(QStringLiteral("id"))->SetVisible(false);
  grid.SetSelectedField(q.FieldByName(QStringLiteral("hidden")));
  EXPECT_EQ(grid.SelectedIndex(), 1);
  EXPECT_EQ(grid.SelectedField(), q.FieldByName(QStringLiteral("hidden")));
  // Changing the selected field moves the column alone; the current row stays on row 7.
  EXPECT_EQ(grid.currentIndex().row(), 7);

  // A refresh under disabled controls repaints once, on the current row.
  q.DisableControls();
  q.Close();
  q.Open();
  q.Locate(QStringLiteral("id"), 20);
  q.EnableControls();
  // Ids run from 1 in order, so id 20 stands on model row 19.
  EXPECT_EQ(grid.currentIndex().row(), 19);
  grid.SetIndicator(false);
  EXPECT_FALSE(grid.Indicator());
}

// Runs on SQLite alone, so the other engines never see MakeBig's statements.
INSTANTIATE_TEST_SUITE_P(SQLite, DataSetModelTest, ::testing::Values(DataEngine::SQLite),
                         DataEngineParamName);

}  // namespace
}  // namespace strandix::testing
