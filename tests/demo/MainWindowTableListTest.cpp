// The table list's upkeep: hiding a table, renaming one, showing all tables,
// extended mode and the tree's label clicks reaching the grid.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "demo/MainWindow.h"
#include "platform/engine/Session.h"
#include "platform/ui/qt/DBGrid.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/demo/DemoWindowTest.h"

namespace strandix {
namespace {

// Fixture whose window connects to DEMO and opens ORDERS before each test, so every test starts
// with ORDERS current in the table list and open in the view.
class MainWindowTables : public TDemoFilesTest {
 protected:
  void SetUp() override {
    TDemoFilesTest::SetUp();
    // After a fatal failure in the base setup, no window is built and w_ stays null.
    if (HasFatalFailure()) return;
    w_ = std::make_unique<TFMain>();
    w_->ComboBox2->setCurrentIndex(w_->ComboBox2->findText(QStringLiteral("DEMO")));
    w_->ComboBox2Change();
    choose(QStringLiteral("ORDERS"));
  }
  void TearDown() override {
    // The window goes first, before the base class tears down what it set up.
    w_.reset();
    TDemoFilesTest::TearDown();
  }
  void choose(const QString& table) {
    w_->ComboBox1->setCurrentIndex(w_->ComboBox1->findText(table));
    w_->ComboBox1Change();
  }
  // As a member, scope_ exists before SetUp builds the window, so dialogs raised while connecting
  // and opening ORDERS are scripted too.
  TScriptedDialogsScope scope_;
  std::unique_ptr<TFMain> w_;
};

TEST_F(MainWindowTables, HidingTheCurrentTableAsksFirst) {
  bool hidden = false;
  scope_.dialogs.answerMessage(mrNo);
  // First a No: hidden stays false, ORDERS stays listed, and the question starts with this text
  // ending in "\n\r".
  w_->DBStruct1HideTable(QStringLiteral("ORDERS"), hidden);
  EXPECT_FALSE(hidden);
  EXPECT_GE(w_->ComboBox1->findText(QStringLiteral("ORDERS")), 0);
  EXPECT_TRUE(scope_.dialogs.texts().last().startsWith(
      QStringLiteral("This will remove this table from the table list.\n\r")));

  scope_.dialogs.answerMessage(mrYes);
  // Then a Yes: the table leaves the list and the view that showed it is closed.
  w_->DBStruct1HideTable(QStringLiteral("ORDERS"), hidden);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(w_->ComboBox1->findText(QStringLiteral("ORDERS")), -1);
  EXPECT_FALSE(w_->Strandix1->Active());

  // With every table shown, nothing is asked and nothing is hidden.
  choose(QStringLiteral("ITEMS"));
  w_->DBStruct1->SetShowAllTables(true);
  const int asked = int(scope_.dialogs.asked().size());
  hidden = false;
  // With every table shown, the count of asked dialogs must not move.
  w_->DBStruct1HideTable(QStringLiteral("ITEMS"), hidden);
  EXPECT_FALSE(hidden);
  EXPECT_EQ(scope_.dialogs.asked().size(), asked);
}

TEST_F(MainWindowTables, ShowAllTablesFollowsTheComponentAndARenamedTableIsPlacedSorted) {
  EXPECT_FALSE(w_->ShowAllTables1->isChecked());
  // One handler call updates both the component and the action's check mark.
  w_->ShowAllTables1Click();
  EXPECT_TRUE(w_->DBStruct1->ShowAllTables());
  EXPECT_TRUE(w_->ShowAllTables1->isChecked());
  EXPECT_EQ(w_->ComboBox1->currentText(), QStringLiteral("ORDERS")) << "still listed";
  w_->ShowAllTables1Click();
  EXPECT_FALSE(w_->ShowAllTables1->isChecked());

  w_->DBStruct1ChangeTableName(QStringLiteral("ORDERS"), QStringLiteral("Bookings"));
  EXPECT_EQ(w_->ComboBox1->currentText(), QStringLiteral("Bookings"));
  EXPECT_EQ(w_->ComboBox1->findText(QStringLiteral("ORDERS")), -1);
  // The neighbour checks are skipped at the ends of the list, where there is no item above index 0
  // or below the last.
  const int at = w_->ComboBox1->currentIndex();
  if (at > 0) {
    // Both neighbours compare without regard to case, so the renamed entry must sit in
    // case-insensitive order.
    EXPECT_LT(w_->ComboBox1->itemText(at - 1).compare("Bookings", Qt::CaseInsensitive), 0);
  }
  if (at + 1 < w_->ComboBox1->count()) {
    EXPECT_GT(w_->ComboBox1->itemText(at + 1).compare("Bookings", Qt::CaseInsensitive), 0);
  }
}

TEST_F(MainWindowTables, ExtendedModeSelectsTheTablesLabelAndBack) {
  w_->Strandix1->SetTableAlias(QStringLiteral("Orders of customers"));
  // With an alias set, the list shows the alias in extended mode and the table's own name once the
  // mode is left.
  w_->CBxExtend->click();
  EXPECT_TRUE(w_->Strandix1->Extended());
  EXPECT_EQ(w_->ComboBox1->currentText(), QStringLiteral("Orders of customers"));
  w_->CBxExtend->click();
  EXPECT_EQ(w_->ComboBox1->currentText(), QStringLiteral("ORDERS"));
}

TEST_F(MainWindowTables, ATreeLabelClickSelectsItsGridColumn) {
  ASSERT_TRUE(w_->Strandix1->Active());
  const int last = w_->Strandix1->FieldCount() - 1;
  w_->Strandix1TreeLabelClick(last);
  EXPECT_EQ(w_->DBGrid1->SelectedField(), w_->Strandix1->Fields(last));
  // An index past the last field leaves the selection where it was.
  w_->Strandix1TreeLabelClick(last + 5);  // out of range: nothing happens
  EXPECT_EQ(w_->DBGrid1->SelectedField(), w_->Strandix1->Fields(last));
  w_->Strandix1ChangeFieldState(0, false);  // hidden: nothing happens
  EXPECT_EQ(w_->DBGrid1->SelectedField(), w_->Strandix1->Fields(last));
  // Showing field 0 again selects its grid column.
  w_->Strandix1ChangeFieldState(0, true);
  EXPECT_EQ(w_->DBGrid1->SelectedField(), w_->Strandix1->Fields(0));
}

}  // namespace
}  // namespace strandix
