// Navigation in the main window as a person does it: a right-click on a
// row of the grid shows the view's menu; an order's customer's other
// orders, one of their items, and back twice to the order started from,
// with one line of history above the grid per step; a new table or a new
// read of the structure forgets the way back.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "demo/MainWindow.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"
#include "platform/engine/Session.h"
#include "platform/ui/qt/DBGrid.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/demo/DemoWindowTest.h"

namespace strandix {
namespace {

// Opens the main window on DEMO in SetUp. The window is owned through w_, so TearDown can destroy
// it before the base class tears down.
class MainWindowNavigation : public TDemoFilesTest {
 protected:
  void SetUp() override {
    TDemoFilesTest::SetUp();
    // A fatal failure in the base's setup stops here, so no window is built on a failed setup.
    if (HasFatalFailure()) return;
    w_ = std::make_unique<TFMain>();
    w_->resize(1000, 700);
    w_->show();
    w_->ComboBox2->setCurrentIndex(w_->ComboBox2->findText(QStringLiteral("DEMO")));
    w_->ComboBox2Change();
  }
  void TearDown() override {
    // The window goes first, while the base's files are still there.
    w_.reset();
    TDemoFilesTest::TearDown();
  }
  void Choose(const QString& table) {
    w_->ComboBox1->setCurrentIndex(w_->ComboBox1->findText(table));
    w_->ComboBox1Change();
  }
  TStrandix& View() { return *w_->Strandix1; }
  // The field's value in the view's current row, found by its key, such as t1.ORDER_NO.
  QVariant Value(const QString& key) {
    return View().Fields(int(View().ColumnKeys().indexOf(key)))->AsVariant();
  }

  // A right-click on the grid's row: the press moves to the row, the
  // context-menu event shows the menu. What the shown menu held comes back;
  // the menu is closed again.
  QStringList RightClick(int row) {
    TDBGrid* grid = w_->DBGrid1;
    // The cell is scrolled into sight first, so the centre of column 1's cell lies in the viewport
    // and the press lands on it.
    grid->scrollTo(grid->model()->index(row, 1));
    const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, at);
    QStringList shown;
    bool visible = false;
    // The timer fires inside the loop the menu runs while it is open, then closes the menu.
    // visible is read right after sendEvent, so it is true only if the menu showed during that
    // call.
    QTimer::singleShot(0, w_.get(), [&] {
      visible = w_->PopupMenu1->isVisible();
      for (QAction* a : w_->PopupMenu1->actions())
        shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
      w_->PopupMenu1->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(grid->viewport(), &event);
    EXPECT_TRUE(visible) << "the menu did not show";
    return shown;
  }
  QAction* Item(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
      if (a->text() == text || (a->menu() && a->text().endsWith(text))) return a;
    ADD_FAILURE() << "no item " << text.toStdString();
    return nullptr;
  }
  QStringList HistoryLines() {
    const QString text = w_->Memo1->toPlainText();
    // An empty memo gives no lines; split alone would give one empty line.
    return text.isEmpty() ? QStringList() : text.split('\n');
  }

  // Declared before w_, so the scripted dialogs outlive the window.
  TScriptedDialogsScope scope_;
  std::unique_ptr<TFMain> w_;
};

TEST_F(MainWindowNavigation, AnOrdersCustomersOrdersAnItemAndBackTwice) {
  Choose(QStringLiteral("ORDERS"));
  ASSERT_TRUE(View().Active());
  // Row index 5 is the sixth row, so RecNo, counted from 1, reads 6.
  const QStringList shown = RightClick(5);
  ASSERT_GE(shown.size(), 9);
  EXPECT_EQ(shown.mid(0, 8), (QStringList{"&Insert", "&Delete", "&Update", "&Count", "-",
                                          "&Previous", "-", "ITEMS (order_no)"}));
  EXPECT_TRUE(shown.contains("t2 : CUSTOMER (cust_no)")) << shown.join(" | ").toStdString();
  EXPECT_EQ(View().RecNo(), 6) << "the right-click moved to the row";
  const QVariant startOrder = Value("t1.ORDER_NO");
  const QVariant customer = Value("t1.CUST_NO");
  EXPECT_EQ(View().PopupGrid(), w_->DBGrid1);

  // Through the joined customer's submenu to that customer's orders. One history line, naming the
  // customer, appears.
  Item(Item(w_->PopupMenu1, "CUSTOMER (cust_no)")->menu(), "ORDERS (cust_no)")->trigger();
  ASSERT_EQ(HistoryLines().size(), 1);
  EXPECT_TRUE(HistoryLines()[0].startsWith("CUST_NO=" + customer.toString() + ", NAME="))
      << HistoryLines()[0].toStdString();
  EXPECT_EQ(Value("t1.CUST_NO"), customer);

  // Moves to the first of the customer's orders before its items are opened.
  RightClick(0);
  const QVariant order = Value("t1.ORDER_NO");
  Item(w_->PopupMenu1, "ITEMS (order_no)")->trigger();
  ASSERT_EQ(HistoryLines().size(), 2);
  EXPECT_TRUE(HistoryLines()[1].startsWith("ORDER_NO=" + order.toString() + ", "));
  EXPECT_EQ(Value("t1.ORDER_NO"), order);

  QAction* previous = w_->PopupMenu1->findChild<QAction*>("MenuItemPrevious");
  ASSERT_TRUE(previous->isEnabled());
  // Each Previous drops the last history line and returns to the row that step left.
  previous->trigger();
  EXPECT_EQ(HistoryLines().size(), 1);
  EXPECT_EQ(Value("t1.ORDER_NO"), order);
  previous->trigger();
  EXPECT_TRUE(HistoryLines().isEmpty());
  EXPECT_EQ(Value("t1.ORDER_NO"), startOrder);
  EXPECT_EQ(w_->DBGrid1->currentIndex().row(), 5) << "the grid stands on the row left";
  EXPECT_FALSE(previous->isEnabled());
}

TEST_F(MainWindowNavigation, ANewTableOrANewReadOfTheStructureForgetsTheWayBack) {
  struct TCase {
    const char* name;
    std::function<void()> act;
  } cases[] = {
      {"new table", [this] { Choose(QStringLiteral("CUSTOMER")); }},
      {"read structure",
       [this] {
         // Reading the structure asks a question first, answered yes.
         scope_.dialogs.answerMessage(mrYes);
         w_->Read1Click();
       }},
  };
  for (const TCase& c : cases) {
    // Each case starts on CUSTOMER with one step taken. In the first case, choosing CUSTOMER again
    // is a new opening even though the table is the same.
    Choose(QStringLiteral("CUSTOMER"));
    // Triggered straight from the popup menu, without a right-click, on the view's current row.
    Item(w_->PopupMenu1, "ORDERS (cust_no)")->trigger();
    ASSERT_EQ(View().HistoryDepth(), 1) << c.name;
    ASSERT_EQ(HistoryLines().size(), 1) << c.name;
    c.act();
    // The depth, the captions, the memo, the navigation flag and the Previous item must all be
    // reset together.
    EXPECT_EQ(View().HistoryDepth(), 0) << c.name;
    EXPECT_TRUE(View().HistoryCaptions().isEmpty()) << c.name;
    EXPECT_TRUE(HistoryLines().isEmpty()) << c.name;
    EXPECT_FALSE(View().InNavigation()) << c.name;
    EXPECT_FALSE(w_->PopupMenu1->findChild<QAction*>("MenuItemPrevious")->isEnabled()) << c.name;
  }
}

}  // namespace
}  // namespace strandix
