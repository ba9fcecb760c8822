// Building master-table trees: keys, the depth rule, aliases over created
// nodes only, the navigation rule, unchecked rebuilds and deep copies.
#include <gtest/gtest.h>

#include "components/compose/NodeKeys.h"
#include "components/compose/TreeBuilding.h"
#include "components/model/StrandixError.h"
#include "tests/common/ViewModel.h"

namespace strandix::testing {
namespace {

// Keys of the table nodes in pre-order, each indented by its depth.
void TableKeys(const TTVNode* node, int depth, QStringList& out) {
  // Siblings are walked through Next and each node's children through FirstChild, so the output is
  // pre-order: a node's line precedes its children's, indented two spaces per tree level.
  for (; node; node = node->Next) {
    // Folder and field nodes are not listed, but their subtrees are still searched, so a master
    // under a table node is indented one level deeper than that table.
    if (IsMasterState(node->StateIndex) || IsRootState(node->StateIndex))
      out << QString(depth * 2, QLatin1Char(' ')) + node->InternalName;
    TableKeys(node->FirstChild, depth + 1, out);
  }
}

// Each fixture owns its own schema and settings, so a test's settings changes last only as long as
// its fixture.
class TreeFixture {
 public:
  TreeFixture() : dbs("DB2") {}
  QStringList Keys(const QString& table, quint8 depth = 2) {
    // MaxPassInDepth is overwritten on every call, 2 when no depth is given, so Keys ignores any
    // depth set earlier on settings.
    settings.MaxPassInDepth = depth;
    TTreeBuilder builder(dbs, settings);
    // Every build in these tests runs on a fresh builder with Reset first, so alias numbering
    // starts again at t1.
    builder.Reset();
    TOwnedTree root = builder.BuildTableTree(table);
    QStringList keys;
    // The root is freed when Keys returns; only the copied key strings outlive the tree.
    TableKeys(root.get(), 0, keys);
    return keys;
  }
  TTestStruct dbs;
  TTreeBuildSettings settings;
};

TEST(TreeBuilding, TableWithoutForeignKeysHasFieldsOnly) {
  TreeFixture f;
  TModel m;
  m.Table("COUNTRY", {{"CODE", true}, {"NAME", false, false, ftString}});
  m.AttachTo(f.dbs);
  TTreeBuilder builder(f.dbs, f.settings);
  builder.Reset();
  TOwnedTree root = builder.BuildTableTree("country");
  // The lookup finds the table from the lower-case name, and the key carries the table's own name
  // with the root's alias t1.
  EXPECT_EQ(root->InternalName, "t1 : COUNTRY");
  EXPECT_EQ(root->StateIndex, nsTableShown);
  ASSERT_TRUE(root->FirstChild);
  EXPECT_EQ(root->FirstChild->InternalName, "Fields");
  EXPECT_EQ(root->FirstChild->Next, nullptr);
  const TTVNode* code = root->FirstChild->FirstChild;
  EXPECT_EQ(code->InternalName, "t1.CODE");
  // The primary key field and the plain NAME field get different shown states, which is how the
  // two are told apart.
  EXPECT_EQ(code->StateIndex, nsPrimaryKeyShown);
  EXPECT_EQ(code->Next->StateIndex, nsFieldShown);
}

TEST(TreeBuilding, ChainGivesKeysAliasesAndFieldStates) {
  TreeFixture f;
  TModel m;
  auto* orders = m.Table("ORDERS", {{"ORDER_NO", true}, {"CUST_NO", false, true}});
  auto* customer = m.Table("CUSTOMER", {{"CUST_NO", true}, {"REGION_ID", false, true}});
  m.Table("REGION", {{"REGION_ID", true}, {"NAME", false, false, ftString}});
  m.Reference(orders, "CUSTOMER", {{"CUST_NO", "CUST_NO"}});
  m.Reference(customer, "REGION", {{"REGION_ID", "REGION_ID"}}, "FK_CUSTOMER_REGION")
      ->DependentLinkName = "Region of customer";
  m.AttachTo(f.dbs);
  // REGION is reached through CUSTOMER, so it nests one level deeper; the bracketed suffix is the
  // referencing column in lower case.
  EXPECT_EQ(f.Keys("ORDERS"), QStringList({"t1 : ORDERS", "  t2 : CUSTOMER (cust_no)",
                                           "    t3 : REGION (region_id)"}));

  TTreeBuilder builder(f.dbs, f.settings);
  builder.Reset();
  TOwnedTree root = builder.BuildTableTree("ORDERS");
  // The customer node is the sibling after root's Fields folder; its own first child is a folder
  // listing the constraint first, then the fields.
  const TTVNode* customerNode = root->FirstChild->Next;
  const TTVNode* folder = customerNode->FirstChild;
  EXPECT_EQ(folder->FirstChild->StateIndex, nsConstraint);
  EXPECT_EQ(folder->FirstChild->InternalName, "FK_ORDERS_CUSTOMER");
  // CUSTOMER.CUST_NO is hidden as the key joining it back to ORDERS, while REGION_ID stays shown
  // as a foreign key.
  EXPECT_EQ(folder->FirstChild->Next->StateIndex, nsLinkKeyHidden) << "t2.CUST_NO is a link key";
  EXPECT_EQ(folder->FirstChild->Next->Next->StateIndex, nsForeignKeyShown);
  const TTVNode* region = folder->Next;
  // The caption comes from the reference's DependentLinkName, while the key keeps table and
  // column.
  EXPECT_EQ(region->name, "Region of customer");
  EXPECT_EQ(region->InternalName, "t3 : REGION (region_id)");
  // REGION is CUSTOMER's only master here, so the node points at the first entry of CUSTOMER's
  // MasterTables.
  EXPECT_EQ(region->MasterTable, f.dbs.FindTable("CUSTOMER")->MasterTables);
  // Pass counters raised while building are back at zero afterwards.
  for (auto* t = f.dbs.Tables(); t; t = t->Next) EXPECT_EQ(t->PassCount, 0) << "restored";
}

TEST(TreeBuilding, DepthRuleOnSelfReference) {
  TreeFixture f;
  TModel m;
  auto* e = m.Table("EMPLOYEE", {{"EMP_NO", true}, {"MGR_NO", false, true}});
  m.Reference(e, "EMPLOYEE", {{"MGR_NO", "EMP_NO"}});
  m.AttachTo(f.dbs);
  // Worked rule: a table appears at most MaxPassInDepth times on one chain, so depth 1 shows only
  // the root, 2 one repeat, 3 two; depth 0 still yields the root.
  EXPECT_EQ(f.Keys("EMPLOYEE", 1), QStringList({"t1 : EMPLOYEE"}));
  EXPECT_EQ(f.Keys("EMPLOYEE", 2), QStringList({"t1 : EMPLOYEE", "  t2 : EMPLOYEE (mgr_no)"}));
  EXPECT_EQ(f.Keys("EMPLOYEE", 3), QStringList({"t1 : EMPLOYEE", "  t2 : EMPLOYEE (mgr_no)",
                                                "    t3 : EMPLOYEE (mgr_no)"}));
  EXPECT_EQ(f.Keys("EMPLOYEE", 0), QStringList({"t1 : EMPLOYEE"}));
}

TEST(TreeBuilding, DepthRuleOnMutualReference) {
  TreeFixture f;
  TModel m;
  auto* a = m.Table("A", {{"ID", true}, {"B_ID", false, true}});
  auto* b = m.Table("B", {{"ID", true}, {"A_ID", false, true}});
  m.Reference(a, "B", {{"B_ID", "ID"}});
  m.Reference(b, "A", {{"A_ID", "ID"}});
  m.AttachTo(f.dbs);
  // With depth 2, A and B each appear twice before a third A is refused; with depth 1 the chain
  // stops after B because A would repeat.
  EXPECT_EQ(f.Keys("A", 2),
            QStringList({"t1 : A", "  t2 : B (b_id)", "    t3 : A (a_id)", "      t4 : B (b_id)"}));
  EXPECT_EQ(f.Keys("A", 1), QStringList({"t1 : A", "  t2 : B (b_id)"}));
}

TEST(TreeBuilding, TwoForeignKeysToOneMasterAndSkippedMastersUseNoAlias) {
  TreeFixture f;
  TModel m;
  auto* orders = m.Table("ORDERS", {{"ORDER_NO", true},
                                    {"PARENT_NO", false, true},
                                    {"SALES_REP_NO", false, true},
                                    {"PACKED_BY_NO", false, true}});
  m.Table("EMPLOYEE", {{"EMP_NO", true}});
  m.Reference(orders, "ORDERS", {{"PARENT_NO", "ORDER_NO"}});  // cut at depth 1
  m.Reference(orders, "EMPLOYEE", {{"SALES_REP_NO", "EMP_NO"}});
  m.Reference(orders, "EMPLOYEE", {{"PACKED_BY_NO", "EMP_NO"}});
  m.AttachTo(f.dbs);
  // The refused self-reference takes no alias, so the two EMPLOYEE nodes get consecutive t2 and
  // t3.
  EXPECT_EQ(f.Keys("ORDERS", 1), QStringList({"t1 : ORDERS", "  t2 : EMPLOYEE (sales_rep_no)",
                                              "  t3 : EMPLOYEE (packed_by_no)"}));
}

TEST(TreeBuilding, NavigationLeavesOutThePathBackAndHidesOriginFields) {
  TreeFixture f;
  TModel m;
  auto* items = m.Table("ITEMS", {{"ORDER_NO", true, true}, {"PART_NO", false, true}});
  m.Table("ORDERS", {{"ORDER_NO", true}});
  m.Table("PARTS", {{"PART_NO", true}});
  TMasterTableNode* toOrders = m.Reference(items, "ORDERS", {{"ORDER_NO", "ORDER_NO"}});
  m.Reference(items, "PARTS", {{"PART_NO", "PART_NO"}});
  m.AttachTo(f.dbs);
  f.settings.InNavigation = true;
  // The path has the form of an entry's PathText, the reference id and ";", so the ORDERS master
  // the user came from is left out and ORDER_NO is hidden.
  f.settings.NavigationPath = MasterEntryId(toOrders) + ";";
  f.settings.OriginLinkFields = {"ORDER_NO"};
  EXPECT_EQ(f.Keys("ITEMS"), QStringList({"t1 : ITEMS", "  t2 : PARTS (part_no)"}));

  TTreeBuilder builder(f.dbs, f.settings);
  builder.Reset();
  TOwnedTree root = builder.BuildTableTree("ITEMS");
  // The first field, ORDER_NO, is hidden as an origin link field; PART_NO stays shown.
  EXPECT_EQ(root->FirstChild->FirstChild->StateIndex, nsForeignKeyHidden);
  EXPECT_EQ(root->FirstChild->FirstChild->Next->StateIndex, nsForeignKeyShown);
  // Outside a navigation the path is not consulted.
  f.settings.InNavigation = false;
  // Outside a navigation the ORDERS master is built again, giving root plus two masters.
  EXPECT_EQ(f.Keys("ITEMS").size(), 3);
}

TEST(TreeBuilding, UncheckedAliasesBuildUncheckedMasters) {
  TreeFixture f;
  TModel m;
  BuildChainABC(m);
  m.AttachTo(f.dbs);
  // t3 is the alias the third created table node gets on the A, B, C chain, so only that master is
  // built unchecked while B stays checked.
  f.settings.UncheckedAliases = {"t3"};
  TTreeBuilder builder(f.dbs, f.settings);
  builder.Reset();
  TOwnedTree root = builder.BuildTableTree("A");
  const TTVNode* b = root->FirstChild->Next;
  EXPECT_EQ(b->StateIndex, nsMasterChecked);
  EXPECT_EQ(b->FirstChild->Next->StateIndex, nsMasterUnchecked);
}

TEST(TreeBuilding, MissingMasterTableFailsWithItsName) {
  TreeFixture f;
  TModel m;
  auto* a = m.Table("A", {{"ID", true}, {"X_ID", false, true}});
  m.Reference(a, "GONE", {{"X_ID", "ID"}});
  // The reference names a table the schema lacks, so the build must fail while following it.
  m.AttachTo(f.dbs, false);
  TTreeBuilder builder(f.dbs, f.settings);
  builder.Reset();
  try {
    builder.BuildTableTree("A");
    FAIL() << "no error";
  } catch (const EStrandixError& e) {
    EXPECT_TRUE(e.Message().startsWith("Table 'GONE' not found")) << e.Message().toStdString();
  }
  // Even on failure, A's pass counter is restored to zero.
  EXPECT_EQ(f.dbs.FindTable("A")->PassCount, 0);
}

// A schema wider than the 8-bit alias counter: table nodes stop at t255,
// every alias is used once.
TEST(TreeBuilding, MoreThan255TableNodesStopAtT255) {
  // t1 is HUB and tN is M(N-2), so the last kept alias t255 is M253; the other 47 references take
  // no alias.
  TreeFixture f;
  TModel m;
  auto* hub = m.Table("HUB", {{"ID", true}});
  for (int i = 0; i < 300; ++i) {
    const QString name = QStringLiteral("M%1").arg(i);
    m.Table(name, {{"ID", true}});
    m.Reference(hub, name, {{"ID", "ID"}});
  }
  m.AttachTo(f.dbs);
  const QStringList keys = f.Keys("HUB");
  ASSERT_EQ(keys.size(), kMaxTableNodes);
  EXPECT_EQ(keys.last(), "  t255 : M253 (id)");
}

// R references X and then Y; X starts a chain X -> X1 -> X2, Y references
// Y1. Bounded trees keep the masters nearest R, level by level, and still
// number them depth first.
TEST(TreeBuilding, BoundKeepsNearerMastersFirstAndAliasesDepthFirst) {
  // Worked bounds: 3 keeps R, X, Y and leaves out X1 and Y1; 4 adds X1 and leaves out X2 and Y1; 5
  // adds Y1 and leaves out only X2; X2 is never counted while X1 is missing.
  struct TCase {
    int maxTableNodes;
    QStringList keys;
    int leftOut;
  };
  const TCase cases[] = {
      {3, {"t1 : R", "  t2 : X (x_id)", "  t3 : Y (y_id)"}, 2},
      {4, {"t1 : R", "  t2 : X (x_id)", "    t3 : X1 (x1_id)", "  t4 : Y (y_id)"}, 2},
      {5,
       {"t1 : R", "  t2 : X (x_id)", "    t3 : X1 (x1_id)", "  t4 : Y (y_id)",
        "    t5 : Y1 (y1_id)"},
       1},
      {255,
       {"t1 : R", "  t2 : X (x_id)", "    t3 : X1 (x1_id)", "      t4 : X2 (x2_id)",
        "  t5 : Y (y_id)", "    t6 : Y1 (y1_id)"},
       0},
  };
  for (const TCase& c : cases) {
    TreeFixture f;
    TModel m;
    auto* r = m.Table("R", {{"ID", true}, {"X_ID", false, true}, {"Y_ID", false, true}});
    auto* x = m.Table("X", {{"ID", true}, {"X1_ID", false, true}});
    auto* x1 = m.Table("X1", {{"ID", true}, {"X2_ID", false, true}});
    m.Table("X2", {{"ID", true}});
    auto* y = m.Table("Y", {{"ID", true}, {"Y1_ID", false, true}});
    m.Table("Y1", {{"ID", true}});
    m.Reference(r, "X", {{"X_ID", "ID"}});
    m.Reference(r, "Y", {{"Y_ID", "ID"}});
    m.Reference(x, "X1", {{"X1_ID", "ID"}});
    m.Reference(x1, "X2", {{"X2_ID", "ID"}});
    m.Reference(y, "Y1", {{"Y1_ID", "ID"}});
    m.AttachTo(f.dbs);
    f.settings.MaxTableNodes = c.maxTableNodes;
    SCOPED_TRACE(c.maxTableNodes);
    EXPECT_EQ(f.Keys("R"), c.keys);

    TTreeBuilder builder(f.dbs, f.settings);
    builder.Reset();
    TOwnedTree root = builder.BuildTableTree("R");
    EXPECT_EQ(builder.LeftOutMasters(), c.leftOut);
    // The same count is read back from a tree kept from earlier.
    EXPECT_EQ(LeftOutMasters(f.dbs, root.get(), f.settings), c.leftOut);
    // TableNodeCount agrees with the number of listed keys, which include the root.
    EXPECT_EQ(TableNodeCount(root.get()), c.keys.size());
  }
}

TEST(TreeBuilding, CopyTreeIsDeepAndIndependent) {
  TreeFixture f;
  TModel m;
  BuildChainABC(m);
  m.AttachTo(f.dbs);
  TTreeBuilder builder(f.dbs, f.settings);
  builder.Reset();
  TOwnedTree root = builder.BuildTableTree("A");
  TTVNode* master = root->FirstChild->Next;
  // Only the subtree below B is duplicated; nodes above it are not.
  TOwnedTree copy = CopyTree(master);
  EXPECT_EQ(copy->Parent, root.get()) << "the copied node's own links stay as they were";
  EXPECT_EQ(copy->InternalName, master->InternalName);
  EXPECT_EQ(copy->MasterTable, master->MasterTable);
  EXPECT_EQ(copy->Table, f.dbs.FindTable("B"));
  // The alias number is carried over from B's t2, not renumbered.
  EXPECT_EQ(copy->AliasNumber, 2);
  EXPECT_NE(copy->FirstChild, master->FirstChild);
  EXPECT_EQ(copy->FirstChild->Parent, copy.get()) << "links inside the copy point into the copy";
  root.reset();
  // The copy survives the original.
  EXPECT_EQ(copy->FirstChild->Next->InternalName, "t3 : C (c_id)");
  // Parent still refers to the freed root, so it is cleared before the copy is destroyed.
  copy->Parent = nullptr;
}

}  // namespace
}  // namespace strandix::testing
