// Showing and hiding columns and tables from the main window, as a person
// does it: the key option boxes act on the open grid at once, a field's icon
// in the tree shows or hides its own column (found by its key, also where
// another table has a column of the same name), and the table's own icon
// hides the table from the list only in extended mode and after a Yes.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "components/compose/NodeKeys.h"
#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "demo/MainWindow.h"
#include "demo/TerminationSignals.h"
#include "platform/data/Field.h"
#include "platform/engine/Session.h"
#include "platform/ui/qt/DBGrid.h"
#include "tests/common/WindowClicks.h"
#include "tests/demo/DemoWindowTest.h"

namespace strandix {
namespace {

class MainWindowVisibility : public TDemoWindowTest {
 protected:
  void Choose(const QString& table) { ChooseTable(table); }
  TStrandix& View() { return *w_->Strandix1; }
  TTreeViewCheck* Tree() { return View().TreeControl(); }
  // Whether the grid shows the column of key (it must be in the view).
  bool Shown(const QString& key) {
    const int i = int(View().ColumnKeys().indexOf(key));
    EXPECT_GE(i, 0) << key.toStdString();
    return i >= 0 && View().Fields(i)->Visible();
  }
  bool Listed(const QString& table) { return w_->ComboBox1->findText(table) >= 0; }
  // The questions asked with Yes and No.
  QStringList Questions() {
    QStringList texts;
    for (const auto& a : scope_.dialogs.asked())
      if (a.kind == ScriptedDialogs::Kind::MessageDlg) texts << a.text;
    return texts;
  }
  // The column keys of the foreign-key fields whose tree item shows them.
  QStringList ShownForeignKeys() {
    QStringList keys;
    for (const QString& key : View().ForeignKeyColumns())
      if (TTreeViewCheck::StateIndexOf(TreeItemOfKey(Tree(), key)) == nsForeignKeyShown)
        keys << key;
    return keys;
  }
};

TEST_F(MainWindowVisibility, KeyBoxesHideAndShowTheColumnsOfTheOpenGridAtOnce) {
  Choose(QStringLiteral("ORDERS"));
  ASSERT_TRUE(View().Active());
  const QString key = QStringLiteral("t1.ORDER_NO");
  const int gridColumns = w_->DBGrid1->model()->columnCount();
  ASSERT_TRUE(Shown(key));

  w_->CBxPrimary->click();
  EXPECT_FALSE(Shown(key));
  EXPECT_TRUE(View().HiddenColumns().contains(key));
  EXPECT_EQ(w_->DBGrid1->model()->columnCount(), gridColumns - 1) << "the grid lost it at once";
  w_->CBxPrimary->click();
  EXPECT_TRUE(Shown(key));
  EXPECT_FALSE(View().HiddenColumns().contains(key));
  EXPECT_EQ(w_->DBGrid1->model()->columnCount(), gridColumns);

  // ORDERS has several EMPLOYEE masters: their DEPT_NO and MANAGER_NO
  // columns bear the same names, and each is hidden and shown, not the
  // first one again and again.
  const QStringList foreign = ShownForeignKeys();
  QStringList deptColumns;
  for (const QString& k : foreign)
    if (FieldOfColumn(k) == QLatin1String("DEPT_NO")) deptColumns << k;
  ASSERT_GE(deptColumns.size(), 2) << foreign.join(' ').toStdString();
  w_->CBxForeign->click();
  for (const QString& k : foreign) {
    EXPECT_FALSE(Shown(k)) << k.toStdString();
    EXPECT_TRUE(View().HiddenColumns().contains(k)) << k.toStdString();
  }
  EXPECT_TRUE(Shown(key)) << "the key is no foreign key";
  w_->CBxForeign->click();
  for (const QString& k : foreign) EXPECT_TRUE(Shown(k)) << k.toStdString();

  // The next opening hides what the boxes say, as the grid did.
  w_->CBxPrimary->click();
  Choose(QStringLiteral("ORDERS"));
  EXPECT_FALSE(Shown(key));
  w_->CBxPrimary->click();
  EXPECT_TRUE(Shown(key));
}

TEST_F(MainWindowVisibility, AKeyColumnThatIsAlsoAForeignKeyGoesWithTheForeignKeys) {
  // ITEMS: ORDER_NO is key and foreign key, ITEM_NO key only.
  Choose(QStringLiteral("ITEMS"));
  ASSERT_TRUE(View().Active());
  const QString both = QStringLiteral("t1.ORDER_NO"), keyOnly = QStringLiteral("t1.ITEM_NO");
  w_->CBxPrimary->click();
  EXPECT_TRUE(Shown(both)) << "kept while foreign keys show";
  EXPECT_FALSE(Shown(keyOnly));
  w_->CBxForeign->click();
  EXPECT_FALSE(Shown(both));
  w_->CBxForeign->click();
  w_->CBxPrimary->click();
  EXPECT_TRUE(Shown(both));
  EXPECT_TRUE(Shown(keyOnly));

  // Foreign keys off while keys show: the table's own key stays.
  w_->CBxForeign->click();
  EXPECT_TRUE(Shown(both));
  EXPECT_FALSE(Shown(QStringLiteral("t1.VENDOR_NO")));
}

TEST_F(MainWindowVisibility, AFieldIconHidesAndShowsItsOwnColumn) {
  Choose(QStringLiteral("ORDERS"));
  ASSERT_TRUE(View().Active());
  QList<std::pair<int, bool>> reported;
  const auto mainWindowHandler = View().OnChangeFieldState;
  View().OnChangeFieldState = [&](QObject* sender, int i, bool visible) {
    reported.append({i, visible});
    mainWindowHandler(sender, i, visible);
  };

  // The last employee's FIRST_NAME: the first one bears the same name.
  QStringList names;
  for (const QString& k : View().ColumnKeys())
    if (FieldOfColumn(k) == QLatin1String("FIRST_NAME")) names << k;
  ASSERT_GE(names.size(), 2);
  for (const QString& key : {QStringLiteral("t1.NOTE"), names.last()}) {
    SCOPED_TRACE(key.toStdString());
    QTreeWidgetItem* item = TreeItemOfKey(Tree(), key);
    ASSERT_NE(item, nullptr);
    const int position = int(View().ColumnKeys().indexOf(key));
    reported.clear();
    ClickStateIcon(Tree(), item);
    EXPECT_FALSE(Shown(key));
    EXPECT_TRUE(View().HiddenColumns().contains(key));
    EXPECT_TRUE(IsHiddenFieldState(TTreeViewCheck::NodeOf(item)->StateIndex));
    ClickStateIcon(Tree(), item);
    EXPECT_TRUE(Shown(key));
    EXPECT_FALSE(View().HiddenColumns().contains(key));
    EXPECT_EQ(reported, (QList<std::pair<int, bool>>{{position, false}, {position, true}}));
    EXPECT_EQ(w_->DBGrid1->SelectedField(), View().Fields(position)) << "shown and selected";
  }
  EXPECT_TRUE(Shown(names.first()));

  // A closed view: only the node changes, and the position is unknown.
  View().Close();
  reported.clear();
  QTreeWidgetItem* note = TreeItemOfKey(Tree(), QStringLiteral("t1.NOTE"));
  ClickStateIcon(Tree(), note);
  EXPECT_EQ(reported, (QList<std::pair<int, bool>>{{-1, false}}));
  View().Open();
  EXPECT_FALSE(Shown(QStringLiteral("t1.NOTE"))) << "the next opening reads the node";
}

TEST_F(MainWindowVisibility, ATickedOrUntickedMasterWaitsForTheTreeWindowsOk) {
  Choose(QStringLiteral("ORDERS"));
  const QString before = View().QueryText();
  QTreeWidgetItem* customer = nullptr;
  for (int i = 0; i < Tree()->topLevelItem(0)->childCount() && !customer; ++i)
    if (IsMasterState(TTreeViewCheck::StateIndexOf(Tree()->topLevelItem(0)->child(i))))
      customer = Tree()->topLevelItem(0)->child(i);
  ASSERT_NE(customer, nullptr);
  // A locked tree keeps its choice, and offers nothing to apply.
  w_->CBxLock->click();
  ClickStateIcon(Tree(), customer);
  EXPECT_EQ(TTreeViewCheck::StateIndexOf(customer), nsMasterChecked);
  EXPECT_FALSE(View().OkButton()->isVisible());
  w_->CBxLock->click();

  ClickStateIcon(Tree(), customer);
  EXPECT_TRUE(View().OkButton()->isVisible());
  EXPECT_EQ(View().QueryText(), before);
  QTest::mouseClick(View().OkButton(), Qt::LeftButton);
  EXPECT_TRUE(View().Active());
  EXPECT_NE(View().QueryText(), before);
  EXPECT_FALSE(View().OkButton()->isVisible());
}

TEST_F(MainWindowVisibility, TheTablesIconHidesItOnlyInExtendedModeAndAfterAYes) {
  Choose(QStringLiteral("ORDERS"));
  QTreeWidgetItem* root = Tree()->topLevelItem(0);
  const TTVNode* node = TTreeViewCheck::NodeOf(root);

  // Extended off: nothing is asked (an unscripted question would throw)
  // and the table stays shown.
  ClickStateIcon(Tree(), root);
  EXPECT_EQ(TTreeViewCheck::StateIndexOf(root), nsTableShown);
  EXPECT_EQ(node->StateIndex, nsTableShown);
  EXPECT_TRUE(Questions().isEmpty());

  w_->CBxExtend->click();
  scope_.dialogs.answerMessage(mrNo);
  ClickStateIcon(Tree(), root);
  EXPECT_EQ(TTreeViewCheck::StateIndexOf(root), nsTableShown);
  EXPECT_EQ(node->StateIndex, nsTableShown);
  EXPECT_TRUE(Listed(QStringLiteral("ORDERS")));
  EXPECT_TRUE(View().Active());
  ASSERT_EQ(Questions().size(), 1);
  EXPECT_TRUE(Questions().last().startsWith("This will remove this table"));

  scope_.dialogs.answerMessage(mrYes);
  ClickStateIcon(Tree(), root);
  EXPECT_EQ(node->StateIndex, nsTableHidden);
  EXPECT_FALSE(Listed(QStringLiteral("ORDERS")));
  EXPECT_FALSE(View().Active());
  // The tree window keeps nothing of the table gone from the list: its OK
  // must not open it again behind an empty Table box.
  EXPECT_EQ(Tree()->topLevelItemCount(), 0);
  EXPECT_FALSE(View().OkButton()->isVisible());
  EXPECT_TRUE(View().TableName().isEmpty());
  View().ApplySelection();
  EXPECT_FALSE(View().Active());
  EXPECT_EQ(Questions().size(), 2);
}

// The end of the desktop session closes the windows as Quit does: the
// tree window goes with the main window, and is there again next time.
TEST_F(MainWindowVisibility, TheEndOfTheSessionKeepsTheTreeWindowOn) {
  Choose(QStringLiteral("ORDERS"));
  ASSERT_TRUE(View().TreeWindow()->isVisible());
  CloseAsQuitDoes();
  EXPECT_FALSE(w_->isVisible());
  EXPECT_FALSE(View().TreeWindow()->isVisible());
  EXPECT_TRUE(View().ShowTree());
  EXPECT_TRUE(w_->DBStruct1->ShowTree());

  OpenWindow();
  EXPECT_TRUE(w_->CBxShowTree->isChecked());
  Choose(QStringLiteral("ORDERS"));
  EXPECT_TRUE(View().TreeWindow()->isVisible());
}

TEST_F(MainWindowVisibility, ATableHiddenInTheCacheComesBackWithShowAllTables) {
  Choose(QStringLiteral("ORDERS"));
  w_->CBxExtend->click();
  scope_.dialogs.answerMessage(mrYes);
  ClickStateIcon(Tree(), Tree()->topLevelItem(0));
  ASSERT_FALSE(Listed(QStringLiteral("ORDERS")));

  // The next run reads the hidden root from the cache.
  OpenWindow();
  EXPECT_FALSE(Listed(QStringLiteral("ORDERS")));
  w_->ShowAllTables1->trigger();
  ASSERT_TRUE(Listed(QStringLiteral("ORDERS")));
  Choose(QStringLiteral("ORDERS"));
  EXPECT_TRUE(View().Active());
  // Its icon shows it again for good.
  ClickStateIcon(Tree(), Tree()->topLevelItem(0));
  w_->ShowAllTables1->trigger();
  EXPECT_TRUE(Listed(QStringLiteral("ORDERS")));
}

TEST_F(MainWindowVisibility, AfterAnEditedStatementSingleColumnsWaitForTheNextOpening) {
  w_->CBxShowSQL->click();
  // The person drops the first column from the statement.
  scope_.dialogs.answerModal([](QObject* form) {
    auto* memo = form->findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
    QString text = memo->toPlainText();
    text.remove(QRegularExpression(QStringLiteral("^select [^,]*,")));
    memo->setPlainText(QStringLiteral("select ") + text);
    return int(mrOk);
  });
  Choose(QStringLiteral("ORDERS"));
  ASSERT_TRUE(View().Active());
  ASSERT_TRUE(View().StatementEdited());
  ASSERT_FALSE(View().ColumnCommandsBlocked().isEmpty());

  QTreeWidgetItem* note = TreeItemOfKey(Tree(), QStringLiteral("t1.NOTE"));
  const int fields = View().FieldCount();
  ClickStateIcon(Tree(), note);
  EXPECT_EQ(TTreeViewCheck::StateIndexOf(note), nsFieldShown) << "the click is undone";
  EXPECT_EQ(TTreeViewCheck::NodeOf(note)->StateIndex, nsFieldShown);
  EXPECT_EQ(scope_.dialogs.texts().last(), View().ColumnCommandsBlocked());
  for (int i = 0; i < fields; ++i) EXPECT_TRUE(View().Fields(i)->Visible());
}

}  // namespace
}  // namespace strandix
