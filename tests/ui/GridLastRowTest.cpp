// Ctrl+End in the grid goes to the last row of the result, fetching what is
// left first, not to the last row of the block fetched so far; with the
// busy indicator, a Cancel during that fetch leaves the grid usable where
// it was. The grid ends the errors of its own handlers: nothing may unwind
// through Qt's event delivery, which is built without exception support.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/engine/Database.h"
#include "platform/ui/qt/DBGrid.h"
#include "tests/common/ScriptedBusy.h"
#include "tests/common/ScriptedDialogs.h"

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

// The key straight to the grid's own handler, past the application
// object's last-resort guard: whatever the handler raises would come out here.
void PressPastTheApplication(TDBGrid& grid, int key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QObject& target = grid;
  target.event(&press);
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
  TScriptedDialogsScope dialogs;  // a cancel says nothing: any message is unscripted
  EXPECT_NO_THROW(PressPastTheApplication(grid_, Qt::Key_End, Qt::ControlModifier));
  EXPECT_TRUE(dialogs.dialogs.asked().isEmpty());
  EXPECT_EQ(busy_.busy.cancelsPressed(), 1);
  EXPECT_TRUE(query_.Active());
  EXPECT_EQ(query_.RecNo(), 1) << "a cancelled Ctrl+End stays where it was";
  EXPECT_EQ(query_.RecordCount(), before);
  query_.Next();
  EXPECT_EQ(query_.FieldByName("x")->AsString(), "2") << "the rows go on where they stopped";
}

TEST_F(GridLastRow, AnErrorInAKeyHandlerIsShownByTheGrid) {
  // SQLite fails the statement when it reaches row 3000 (an integer
  // overflow), after the first screen was read.
  open(
      QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                     "WHERE x < 5000) SELECT x, CASE WHEN x = 3000 THEN "
                     "abs(-9223372036854775807 - 1) ELSE 0 END AS y FROM n"));
  ASSERT_FALSE(query_.AllRowsFetched());
  TScriptedDialogsScope dialogs;
  dialogs.dialogs.answerMessage(mrOk);
  EXPECT_NO_THROW(PressPastTheApplication(grid_, Qt::Key_End, Qt::ControlModifier));
  ASSERT_EQ(dialogs.dialogs.asked().size(), 1);
  EXPECT_EQ(dialogs.dialogs.asked()[0].type, TMsgDlgType::mtError);
  EXPECT_TRUE(dialogs.dialogs.asked()[0].text.contains(QStringLiteral("overflow")))
      << dialogs.dialogs.asked()[0].text.toStdString();
  EXPECT_EQ(grid_.currentIndex().row(), 0) << "the failed key does not move the grid";
}

}  // namespace
}  // namespace strandix
