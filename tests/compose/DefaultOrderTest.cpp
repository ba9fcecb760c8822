// The default sort order under each option combination, the saved order,
// the notifications of the sort list and their write-back, and lookup
// views' alias offset.
#include <gtest/gtest.h>

#include "components/compose/SelectComposition.h"
#include "components/compose/TreeBuilding.h"
#include "tests/common/ViewModel.h"

namespace strandix::testing {
namespace {

class OrderFixture {
 public:
  OrderFixture() : dbs("DB2") {
    state.SortList.OnChange = [this] {
      ++notifications;
      SortListChanged(state.SortList, [this] { return dbs.FindTable(table); });
    };
  }

  void Build(const QString& t) {
    table = t;
    TTreeBuildSettings b;
    TTreeBuilder builder(dbs, b);
    builder.Reset();
    root = builder.BuildTableTree(t);
  }
  QString Compose(bool showPrimary, bool showForeign) {
    TComposeOptions options;
    options.ShowPrimaryKeyFields = showPrimary;
    options.ShowForeignKeyFields = showForeign;
    ComposeViewSQL(dbs, *dbs.FindTable(table), options, ComposeTreeFromNodes(root.get()), state);
    return state.OrderByText;
  }

  TTestStruct dbs;
  TCompositionState state;
  QString table;
  TOwnedTree root;
  int notifications = 0;
};

// T(ID pk, REF fk, PIC blob, NAME, CODE): ID, REF, PIC, NAME in field order.
void BuildOrderModel(TModel& m) {
  auto* t = m.Table("T", {{"ID", true},
                          {"REF", false, true},
                          {"PIC", false, false, ftBlob},
                          {"NAME", false, false, ftString},
                          {"CODE", false, false, ftString}});
  m.Table("R", {{"ID", true}});
  m.Table("KEYS", {{"K1", true}, {"K2", true}});
  m.Table("NOKEY", {{"PIC", false, false, ftGraphic}, {"TEXT", false, false, ftString}});
  m.Reference(t, "R", {{"REF", "ID"}});
}

TEST(DefaultOrder, UnderEachOptionCombination) {
  struct TCase {
    const char* table;
    bool showPrimary, showForeign;
    const char* expected;
  } cases[] = {
      {"T", true, true, R"(order by t1."ID")"},
      {"T", true, false, R"(order by t1."ID")"},
      {"T", false, true, R"(order by t1."REF")"},  // a foreign key may be the first visible field
      {"T", false, false, R"(order by t1."NAME")"},
      {"KEYS", true, false, R"(order by t1."K1", t1."K2")"},
      {"KEYS", false, false, ""},  // only key fields: no default order
      {"NOKEY", true, true, ""},   // no primary key: none
      {"NOKEY", false, false, R"(order by t1."TEXT")"},
  };
  for (const auto& c : cases) {
    OrderFixture f;
    TModel m;
    BuildOrderModel(m);
    m.AttachTo(f.dbs);
    f.Build(c.table);
    EXPECT_EQ(f.Compose(c.showPrimary, c.showForeign), QString::fromLatin1(c.expected))
        << c.table << " " << c.showPrimary << c.showForeign;
    if (QByteArray(c.expected).isEmpty()) {
      EXPECT_TRUE(f.state.SentText().endsWith(' '));
    }
  }
}

TEST(DefaultOrder, HiddenRootFieldsAreSkipped) {
  OrderFixture f;
  TModel m;
  BuildOrderModel(m);
  m.AttachTo(f.dbs);
  f.Build("T");
  // Hide REF (state 6) and NAME (state 4) in the tree.
  TTVNode* ref = f.root->FirstChild->FirstChild->Next;
  ref->StateIndex = nsForeignKeyHidden;
  ref->Next->Next->StateIndex = nsFieldHidden;
  EXPECT_EQ(f.Compose(false, true), R"(order by t1."CODE")");
  f.dbs.FindTable("T")->OrderFields.clear();
  f.root->FirstChild->FirstChild->StateIndex = nsPrimaryKeyHidden;
  EXPECT_EQ(f.Compose(true, true), "") << "a hidden key field is no sort column";
  EXPECT_TRUE(f.state.ColumnKeys.contains("t1.ID")) << "hidden fields stay selected";
  EXPECT_TRUE(f.state.HiddenColumns.contains("t1.ID"));
}

TEST(DefaultOrder, PrimaryKeysOffHidesShownKeyColumns) {
  OrderFixture f;
  TModel m;
  BuildOrderModel(m);
  m.AttachTo(f.dbs);
  f.Build("T");
  f.Compose(false, false);
  EXPECT_TRUE(f.state.HiddenColumns.contains("t1.ID"));
  EXPECT_TRUE(f.state.HiddenColumns.contains("t1.REF"));
  EXPECT_EQ(f.state.ForeignKeyColumns, QStringList({"t1.REF"}));
}

TEST(DefaultOrder, SavedOrderWithDescendingAppliesToTheLastColumn) {
  OrderFixture f;
  TModel m;
  BuildOrderModel(m);
  m.AttachTo(f.dbs);
  f.Build("T");
  f.dbs.FindTable("T")->OrderFields = {"t1.NAME", "t1.CODE", "t2.ID"};
  f.dbs.FindTable("T")->OrderDesc = true;
  EXPECT_EQ(f.Compose(true, true), R"(order by t1."NAME", t1."CODE", t2."ID" DESC)");
  // A sort column of an unchecked master is dropped.
  f.root->FirstChild->Next->StateIndex = nsMasterUnchecked;
  EXPECT_EQ(f.Compose(true, true), R"(order by t1."NAME", t1."CODE" DESC)");
  EXPECT_EQ(f.dbs.FindTable("T")->OrderFields.size(), 3) << "a copied order is not written back";
}

TEST(SortList, NotificationCounts) {
  TSortList list;
  int n = 0;
  list.OnChange = [&] { ++n; };
  list.Clear();
  EXPECT_EQ(n, 0);
  list.Add("t1.A");
  list.Add("t1.B");
  EXPECT_EQ(n, 2);
  list.Assign({"t1.C"});
  EXPECT_EQ(n, 3);
  list.Clear();
  EXPECT_EQ(n, 4);
}

// What the default order writes into the table's saved order.
TEST(DefaultOrder, WriteBackFollowsTheNotifications) {
  {  // Sort list empty: the first entry only disarms the switch, the second saves.
    OrderFixture f;
    TModel m;
    BuildOrderModel(m);
    m.AttachTo(f.dbs);
    f.Build("KEYS");
    f.Compose(true, true);
    EXPECT_EQ(f.notifications, 2);
    EXPECT_EQ(f.dbs.FindTable("KEYS")->OrderFields, QStringList({"t1.K1", "t1.K2"}));
  }
  {  // Sort list empty, one key field: nothing is saved.
    OrderFixture f;
    TModel m;
    BuildOrderModel(m);
    m.AttachTo(f.dbs);
    f.Build("T");
    f.Compose(true, true);
    EXPECT_EQ(f.notifications, 1);
    EXPECT_TRUE(f.dbs.FindTable("T")->OrderFields.isEmpty());
  }
  {  // A left-over sort list: emptying it disarms, every entry is saved.
    OrderFixture f;
    TModel m;
    BuildOrderModel(m);
    m.AttachTo(f.dbs);
    f.Build("T");
    f.state.SortList.OnChange = nullptr;
    f.state.SortList.Assign({"t1.OLD"});
    f.state.SortList.OnChange = [&f] {
      ++f.notifications;
      SortListChanged(f.state.SortList, [&f] { return f.dbs.FindTable(f.table); });
    };
    f.Compose(true, true);
    EXPECT_EQ(f.notifications, 2);
    EXPECT_EQ(f.dbs.FindTable("T")->OrderFields, QStringList({"t1.ID"}));
  }
}

// A default order that sends no notification must not leave the shared
// switch armed: the user's next sort change is saved.
TEST(DefaultOrder, SwitchDoesNotSwallowTheNextUserChange) {
  OrderFixture f;
  TModel m;
  BuildOrderModel(m);
  m.AttachTo(f.dbs);
  f.Build("NOKEY");
  f.Compose(true, true);
  EXPECT_EQ(f.notifications, 0);
  f.state.SortList.Add("t1.TEXT");  // the user sorts by a column
  EXPECT_EQ(f.dbs.FindTable("NOKEY")->OrderFields, QStringList({"t1.TEXT"}));
}

TEST(DefaultOrder, AliasOffsetMapsLookupAliases) {
  OrderFixture f;
  TModel m;
  BuildChainABC(m);
  m.AttachTo(f.dbs);
  f.Build("A");
  // A lookup view on C showing the subtree t3 of A's tree, whose link key
  // is hidden: the default order is its first plain field.
  TOwnedTree copy = CopyTree(f.root->FirstChild->Next->FirstChild->Next);
  copy->Parent = nullptr;
  copy->Prev = nullptr;
  copy->StateIndex = nsTableShown;
  f.root = std::move(copy);
  f.table = "C";
  f.state.AliasOffset = 2;
  EXPECT_EQ(f.Compose(false, false), R"(order by t3."NAME")");
  EXPECT_EQ(f.state.SortList.Items(), QStringList({"t1.NAME"})) << "kept t1-based";
  EXPECT_EQ(f.state.QueryText, R"(select t3."ID",t3."NAME" from "C" t3)");
  // A saved order made in an ordinary view of C applies to the lookup view too.
  f.dbs.FindTable("C")->OrderFields = {"t1.ID", "t1.NAME"};
  EXPECT_EQ(f.Compose(false, false), R"(order by t3."ID", t3."NAME")");
}

}  // namespace
}  // namespace strandix::testing
