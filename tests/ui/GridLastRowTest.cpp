// Ctrl+End in the grid goes to the last row of the result, fetching what is
// left first, not to the last row of the block fetched so far; with the
// busy indicator, a Cancel during that fetch leaves the grid usable where
// it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/engine/Database.h"
#include "platform/ui/qt/DBGrid.h"
#include "tests/common/ScriptedBusy.h"

namespace strandix {
namespace {

// Rows 1..count of a recursive count: no table needed, and as many rows as
// asked for (a count far beyond reach stands for a result too big to wait for).
QString Numbers(qint64 count) {
  return QStringLiteral(
             "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
             "SELECT x FROM n")
      .arg(count);
}

void PressCtrlEnd(TDBGrid& grid) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
  QApplication::sendEvent(&grid, &press);
}

class GridLastRow : public ::testing::Test {
 protected:
  void open(const QString& sql) {
    db_.SetDriverName("STANDARD");
    db_.Params().setValue("PATH", dir_.filePath("grid.sqlite"));
    db_.SetDatabaseName("grid-last-row");
    query_.SetDatabaseName("grid-last-row");
    query_.SetSQLText(sql);
    source_.SetDataSet(&query_);
    grid_.SetDataSource(&source_);
    grid_.resize(400, 300);
    grid_.show();
    query_.Open();
  }
  QTemporaryDir dir_;
  TScriptedBusyScope busy_;  // the program's way: work on the database's thread
  TDatabase db_;
  TQuery query_;
  TDataSource source_;
  TDBGrid grid_;
};

TEST_F(GridLastRow, CtrlEndFetchesTheRestAndStandsOnTheLastRow) {
  open(Numbers(5000));
  ASSERT_FALSE(query_.AllRowsFetched());
  ASSERT_LT(grid_.Model()->rowCount(), 5000);
  PressCtrlEnd(grid_);
  EXPECT_TRUE(query_.AllRowsFetched());
  EXPECT_EQ(query_.RecordCount(), 5000);
  EXPECT_EQ(query_.RecNo(), 5000);
  EXPECT_EQ(grid_.Model()->rowCount(), 5000);
  EXPECT_EQ(grid_.currentIndex().row(), 4999);
  EXPECT_EQ(query_.FieldByName("x")->AsString(), "5000");
}

TEST_F(GridLastRow, CancelDuringTheFetchLeavesTheGridUsable) {
  open(Numbers(4000000000LL));
  const int before = query_.RecordCount();
  busy_.busy.pressCancel();
  PressCtrlEnd(grid_);  // the application's guard swallows the silent abort
  EXPECT_EQ(busy_.busy.cancelsPressed(), 1);
  EXPECT_TRUE(query_.Active());
  EXPECT_EQ(query_.RecNo(), 1) << "a cancelled Ctrl+End stays where it was";
  EXPECT_EQ(query_.RecordCount(), before);
  query_.Next();
  EXPECT_EQ(query_.FieldByName("x")->AsString(), "2") << "the rows go on where they stopped";
}

}  // namespace
}  // namespace strandix
