// A view's tree in its tree control: choosing and caching trees, item
// texts, label editing and clicks, and moving nodes with the buttons.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include "components/browse/TreeViewCheck.h"
#include "components/compose/NodeKeys.h"
#include "components/model/StrandixError.h"
#include "components/view/View.h"
#include "tests/common/ViewModel.h"

namespace strandix::testing {
namespace {

// ORDERS refers to CUSTOMER through CUST_NO and to EMPLOYEE through REP_NO. The references are
// declared in that order, and the tests expect the aliases t2 and t3 in the same order.
class ViewTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* orders = model.Table(
        "ORDERS", {{"ORDER_NO", true}, {"CUST_NO", false, true}, {"REP_NO", false, true}});
    model.Table("CUSTOMER", {{"CUST_NO", true}, {"NAME", false, false, ftString}});
    model.Table("EMPLOYEE", {{"EMP_NO", true}, {"LAST_NAME", false, false, ftString}});
    model.Reference(orders, "CUSTOMER", {{"CUST_NO", "CUST_NO"}});
    model.Reference(orders, "EMPLOYEE", {{"REP_NO", "EMP_NO"}});
    model.AttachTo(dbs);
    view.setObjectName("Strandix1");
    view.SetDBStruct(&dbs);
    view.SetTableName("ORDERS");
  }

  // Walks every item of the tree control in iterator order and matches the node's InternalName;
  // returns null when no node has that key, which the tests use to check that an item is absent.
  QTreeWidgetItem* Item(const QString& key) {
    for (QTreeWidgetItemIterator it(view.TreeControl()); *it; ++it)
      if (TTreeViewCheck::NodeOf(*it)->InternalName == key) return *it;
    return nullptr;
  }
  // Item texts in the iterator's order: parents before their children, as the tree shows them
  // expanded.
  QStringList Texts() {
    QStringList t;
    for (QTreeWidgetItemIterator it(view.TreeControl()); *it; ++it) t << (*it)->text(0);
    return t;
  }
  QString Compose() {
    view.ComposeSQL();
    return view.QueryText();
  }

  // Members are built in declaration order, so dbs exists before view and outlives it.
  TTestStruct dbs{"DB2"};
  TModel model;
  TView view;
};

// The first ChooseTree builds the tree and stores it on the ORDERS table. The master item is
// expanded and the Fields folder is not. After SetMaxPassInDepth(0), a second call still returns
// the stored tree, including the EMPLOYEE master.
TEST_F(ViewTreeTest, ChooseTreeBuildsOnceAndReusesTheCachedTree) {
  view.ChooseTree();
  TTVNode* tree = dbs.FindTable("ORDERS")->Tree;
  ASSERT_TRUE(tree);
  EXPECT_EQ(view.TreeWindow()->windowTitle(), "Master Tables of ORDERS");
  EXPECT_EQ(TTreeViewCheck::NodeOf(view.TreeControl()->topLevelItem(0)), tree);
  EXPECT_TRUE(Item("t2 : CUSTOMER (cust_no)")->isExpanded());
  EXPECT_FALSE(Item("Fields")->isExpanded());
  view.SetMaxPassInDepth(0);
  view.ChooseTree();
  EXPECT_EQ(dbs.FindTable("ORDERS")->Tree, tree) << "a cached tree outlives option changes";
  EXPECT_TRUE(Item("t3 : EMPLOYEE (rep_no)"));
}

// With a navigation context set, the tree is stored in the reference's TreeList, and the table's
// own Tree stays null. CUSTOMER, the way back, is left out, so EMPLOYEE takes alias t2 and the
// CUST_NO key is hidden. The same context reuses the cached entry. A different NavigationWhere
// puts a new entry in front and moves the old one to Next.
TEST_F(ViewTreeTest, NavigationContextsKeepTreesOfTheirOwn) {
  TMasterTableNode* reference = dbs.FindTable("ORDERS")->MasterTables;
  view.Lists().NavigationSource = "CUSTOMER";
  view.Lists().NavigationPath = MasterEntryId(reference) + ";";
  view.NavigationReference = reference;
  view.NavigationOriginFields = {"CUST_NO"};
  view.ChooseTree();
  ASSERT_TRUE(reference->TreeList);
  EXPECT_EQ(reference->TreeList->TableName, "ORDERS");
  EXPECT_FALSE(Item("t2 : CUSTOMER (cust_no)")) << "the way back is left out";
  EXPECT_TRUE(Item("t2 : EMPLOYEE (rep_no)"));
  EXPECT_EQ(TTreeViewCheck::StateIndexOf(Item("t1.CUST_NO")), nsForeignKeyHidden);
  EXPECT_EQ(dbs.FindTable("ORDERS")->Tree, nullptr);
  TTVNode* cached = reference->TreeList->Tree;
  view.ChooseTree();
  EXPECT_EQ(reference->TreeList->Tree, cached);
  EXPECT_EQ(reference->TreeList->Next, nullptr);
  view.Lists().NavigationWhere = "ti1.X=t1.X";  // another context
  view.ChooseTree();
  EXPECT_NE(reference->TreeList->Tree, cached);
  EXPECT_EQ(reference->TreeList->Next->Tree, cached);
}

// Without Extended, items show aliases and keys. With it, they show the structure's field label,
// the link name and the constraint name. ColumnLabels holds 7 entries: three ORDERS columns plus
// two from each master.
TEST_F(ViewTreeTest, ItemTextsFollowExtended) {
  dbs.FindTable("ORDERS")->MasterTables->DependentLinkName = "Customer";
  view.ChooseTree();
  EXPECT_EQ(Texts().mid(0, 4), QStringList({"t1 : ORDERS", "Fields", "t1.ORDER_NO", "t1.CUST_NO"}));
  dbs.FindField("ORDERS", "ORDER_NO")->FieldLabel = "Order";
  view.SetExtended(true);
  view.FillTreeControl(dbs.FindTable("ORDERS")->Tree);
  const QStringList texts = Texts();
  EXPECT_EQ(texts[2], "Order") << "an unchanged field label shows the structure's label";
  EXPECT_TRUE(texts.contains("Customer"));
  EXPECT_TRUE(texts.contains("FK_ORDERS_CUSTOMER"));
  ASSERT_EQ(view.ColumnLabels().size(), 7);
  EXPECT_EQ(view.ColumnLabels()[0].text, "Order");
  EXPECT_EQ(view.ColumnLabels()[0].item, Item("t1.ORDER_NO"));
}

// What an edit changes depends on the item edited. An own field's label goes to the structure. A
// master field whose label is already set keeps that label, and only the node's name changes. The
// constraint item renames ReferenceConstraint, and the master item renames DependentLinkName. The
// root renames the table through OnChangeTableName, which receives the old and new names.
TEST_F(ViewTreeTest, LabelEditingReachesTheStructure) {
  view.ChooseTree();
  QString changedFrom, changedTo;
  dbs.OnChangeTableName = [&](const QString& o, const QString& n) {
    changedFrom = o;
    changedTo = n;
  };
  auto edit = [&](const QString& key, QString text) {
    view.TreeControl()->OnEdited(view.TreeControl(), Item(key), text);
  };
  edit("t1.CUST_NO", "Customer number");
  EXPECT_EQ(dbs.FindField("ORDERS", "CUST_NO")->FieldLabel, "Customer number");
  dbs.FindField("CUSTOMER", "NAME")->FieldLabel = "Name of customer";
  edit("t2.NAME", "Buyer");
  EXPECT_EQ(dbs.FindField("CUSTOMER", "NAME")->FieldLabel, "Name of customer")
      << "a master field keeps a label given elsewhere";
  EXPECT_EQ(TTreeViewCheck::NodeOf(Item("t2.NAME"))->name, "Buyer");
  edit("FK_ORDERS_CUSTOMER", "Buyer's orders");
  EXPECT_EQ(dbs.FindTable("ORDERS")->MasterTables->ReferenceConstraint, "Buyer's orders");
  edit("t2 : CUSTOMER (cust_no)", "Buyer");
  EXPECT_EQ(dbs.FindTable("ORDERS")->MasterTables->DependentLinkName, "Buyer");
  edit("t1 : ORDERS", "Orders of the year");
  EXPECT_EQ(changedFrom, "ORDERS");
  EXPECT_EQ(changedTo, "Orders of the year");
}

TEST_F(ViewTreeTest, LabelClickGivesTheColumnPosition) {
  view.ChooseTree();
  Compose();
  QList<int> positions;
  view.OnTreeLabelClick = [&](QObject*, int i) { positions << i; };
  auto click = [&](const QString& key) {
    view.TreeControl()->setCurrentItem(Item(key));
    view.TreeControl()->OnLabelClick(view.TreeControl());
  };
  click("t1.REP_NO");
  click("t2 : CUSTOMER (cust_no)");  // t2.CUST_NO is hidden: its NAME column
  click("t2.CUST_NO");               // hidden: nothing
  click("Fields");
  EXPECT_EQ(positions, QList<int>({2, 4}));
}

// Up is disabled on the first field and on the first master after the folder, and Down on the last
// master. The root and the folder cannot move at all. A locked tree disables both buttons until it
// is unlocked.
TEST_F(ViewTreeTest, MoveButtonsFollowTheRules) {
  view.ChooseTree();
  auto select = [&](const QString& key) { view.TreeControl()->setCurrentItem(Item(key)); };
  select("t1.ORDER_NO");
  EXPECT_FALSE(view.UpButton()->isEnabled()) << "first field";
  EXPECT_TRUE(view.DownButton()->isEnabled());
  select("t2 : CUSTOMER (cust_no)");
  EXPECT_FALSE(view.UpButton()->isEnabled()) << "first master after the folder";
  EXPECT_TRUE(view.DownButton()->isEnabled());
  select("t3 : EMPLOYEE (rep_no)");
  EXPECT_TRUE(view.UpButton()->isEnabled());
  EXPECT_FALSE(view.DownButton()->isEnabled());
  select("Fields");
  EXPECT_FALSE(view.UpButton()->isEnabled() || view.DownButton()->isEnabled());
  select("t1 : ORDERS");
  EXPECT_FALSE(view.UpButton()->isEnabled() || view.DownButton()->isEnabled());
  select("t1.CUST_NO");
  view.SetTreeLocked(true);
  EXPECT_FALSE(view.UpButton()->isEnabled() || view.DownButton()->isEnabled());
  view.SetTreeLocked(false);
  EXPECT_TRUE(view.UpButton()->isEnabled() && view.DownButton()->isEnabled());
}

// Moving a master moves both its join and its block of columns in the SELECT. Moving ORDER_NO down
// twice places it after REP_NO. A fresh ChooseTree reuses the stored tree, so the moved order
// survives, and after the moves the OK button is shown.
TEST_F(ViewTreeTest, MovesChangeJoinAndColumnOrder) {
  view.ChooseTree();
  const QString before = Compose();
  EXPECT_EQ(
      before,
      R"(select t1."ORDER_NO",t1."CUST_NO",t1."REP_NO",t2."CUST_NO",t2."NAME",t3."EMP_NO",)"
      R"(t3."LAST_NAME" from "ORDERS" t1 left join "CUSTOMER" t2 on t1."CUST_NO"=t2."CUST_NO")"
      R"( left join "EMPLOYEE" t3 on t1."REP_NO"=t3."EMP_NO")");
  view.TreeControl()->setCurrentItem(Item("t3 : EMPLOYEE (rep_no)"));
  view.MoveCurrentNodeUp();
  EXPECT_EQ(Compose(),
            R"(select t1."ORDER_NO",t1."CUST_NO",t1."REP_NO",t3."EMP_NO",t3."LAST_NAME",)"
            R"(t2."CUST_NO",t2."NAME" from "ORDERS" t1 left join "EMPLOYEE" t3 on )"
            R"(t1."REP_NO"=t3."EMP_NO" left join "CUSTOMER" t2 on t1."CUST_NO"=t2."CUST_NO")");
  EXPECT_TRUE(Item("t3 : EMPLOYEE (rep_no)")->isExpanded());
  EXPECT_EQ(view.TreeControl()->currentItem(), Item("t3 : EMPLOYEE (rep_no)"));
  view.TreeControl()->setCurrentItem(Item("t1.ORDER_NO"));
  view.MoveCurrentNodeDown();
  view.MoveCurrentNodeDown();
  EXPECT_TRUE(Compose().startsWith(R"(select t1."CUST_NO",t1."REP_NO",t1."ORDER_NO",t3."EMP_NO")"));
  // The records moved too: a new filling shows the same order.
  view.ChooseTree();
  EXPECT_TRUE(Compose().startsWith(R"(select t1."CUST_NO",t1."REP_NO",t1."ORDER_NO",t3."EMP_NO")"));
  EXPECT_TRUE(view.OkButton()->isVisibleTo(view.TreeWindow()));
}

// Unchecking at the CUSTOMER item drops both masters' joins and columns, and both aliases show up
// in UncheckedAliases. FirstChild is the Fields folder, so its Next is the CUSTOMER record, which
// keeps the unchecked state.
TEST_F(ViewTreeTest, UncheckingAMasterRecomposesWithoutIt) {
  view.ChooseTree();
  view.TreeControl()->UncheckBelow(Item("t2 : CUSTOMER (cust_no)"));
  EXPECT_EQ(Compose(), R"(select t1."ORDER_NO",t1."CUST_NO",t1."REP_NO" from "ORDERS" t1)");
  EXPECT_TRUE(view.UncheckedAliases().contains("t2"));
  EXPECT_TRUE(view.UncheckedAliases().contains("t3"));
  EXPECT_EQ(dbs.FindTable("ORDERS")->Tree->FirstChild->Next->StateIndex, nsMasterUnchecked)
      << "the record keeps the check";
  // Rebuilding while going back keeps them unchecked; otherwise all are checked.
  view.GoingBack = true;
  // The rebuilt trees are kept in locals, so they live until the end of the test, after
  // ClearTreeItems has let go of the items.
  const TOwnedTree back = view.RebuildTree();
  EXPECT_EQ(TTreeViewCheck::StateIndexOf(Item("t2 : CUSTOMER (cust_no)")), nsMasterUnchecked);
  view.GoingBack = false;
  const TOwnedTree fresh = view.RebuildTree();
  EXPECT_EQ(TTreeViewCheck::StateIndexOf(Item("t2 : CUSTOMER (cust_no)")), nsMasterChecked);
  view.ClearTreeItems();
}

TEST_F(ViewTreeTest, ClickingAMasterCheckBoxOffersTheOkButton) {
  view.ChooseTree();
  TTreeViewCheck* tree = view.TreeControl();
  // A size and expanded items give the CUSTOMER row a laid-out state icon, so its rect is not
  // empty and a click at its centre lands on it. OK is hidden first, so the test sees the click
  // show it.
  tree->resize(400, 300);
  tree->expandAll();
  view.OkButton()->hide();
  QTreeWidgetItem* customer = Item("t2 : CUSTOMER (cust_no)");
  const QRect icon = tree->StateIconRect(customer);
  ASSERT_FALSE(icon.isEmpty());
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, icon.center());
  EXPECT_EQ(TTreeViewCheck::StateIndexOf(customer), nsMasterUnchecked);
  EXPECT_FALSE(view.OkButton()->isHidden()) << "the new choice waits for OK";
  view.ClearTreeItems();
}

// With no structure attached, ComposeSQL raises an error whose message names the view.
TEST(ViewWithoutStructure, ComposingNamesTheView) {
  TView view;
  view.setObjectName("Strandix1");
  try {
    view.ComposeSQL();
    FAIL();
  } catch (const EStrandixError& e) {
    EXPECT_EQ(e.Message(), "The Strandix Strandix1 is not connected to a DBStruct");
  }
}

}  // namespace
}  // namespace strandix::testing
