// The navigation entries of a table and the counting statement, as texts:
// entry order under the repeat rule, the chain's FROM and WHERE texts by
// which kept navigation trees are found again, captions and hidden tables
// from those trees, and count(*) with chosen group-by columns.
#include <gtest/gtest.h>

#include "components/compose/CountStatement.h"
#include "components/compose/NavigationEntries.h"
#include "tests/common/QStringPrinting.h"
#include "tests/common/ViewModel.h"

namespace strandix::testing {
namespace {

// CUSTOMER <- ORDERS (CUST_NO, REP_NO and PACKER_NO, the last two to EMP)
// <- ITEMS (ORDER_NO); EMP references itself (BOSS_NO).
class NavigationEntriesTest : public ::testing::Test {
 protected:
  void Build(TDBStruct& dbs) {
    TModel m;
    m.Table("CUSTOMER", {{"CUST_NO", true}, {"NAME", false, false, ftString}});
    auto* orders = m.Table("ORDERS", {{"ORDER_NO", true},
                                      {"CUST_NO", false, true},
                                      {"REP_NO", false, true},
                                      {"PACKER_NO", false, true}});
    auto* items = m.Table("ITEMS", {{"ORDER_NO", true, true}, {"ITEM_NO", true}});
    auto* emp = m.Table("EMP", {{"EMP_NO", true}, {"BOSS_NO", false, true}});
    custRef = m.Reference(orders, "CUSTOMER", {{"CUST_NO", "CUST_NO"}});
    repRef = m.Reference(orders, "EMP", {{"REP_NO", "EMP_NO"}});
    packerRef = m.Reference(orders, "EMP", {{"PACKER_NO", "EMP_NO"}});
    itemsRef = m.Reference(items, "ORDERS", {{"ORDER_NO", "ORDER_NO"}});
    bossRef = m.Reference(emp, "EMP", {{"BOSS_NO", "EMP_NO"}});
    m.AttachTo(dbs);
  }
  static QStringList Texts(const QList<TMenuSQL>& entries) {
    QStringList texts;
    for (const TMenuSQL& e : entries) texts << e.EntryText;
    return texts;
  }
  static QString Id(const TMasterTableNode* m) { return QString::number(m->Identity); }

  TMasterTableNode *custRef = nullptr, *repRef = nullptr, *packerRef = nullptr, *itemsRef = nullptr,
                   *bossRef = nullptr;
};

TEST_F(NavigationEntriesTest, EntriesInMenuOrderUnderTheRepeatRule) {
  TTestStruct dbs(QStringLiteral("STANDARD"));
  Build(dbs);
  struct TCase {
    const char* table;
    bool extended;
    quint8 depth;
    QStringList entries;
  } cases[] = {
      {"CUSTOMER", false, 2, {"ORDERS (cust_no)"}},
      {"CUSTOMER", true, 2, {"ORDERS (cust_no)", "ITEMS (order_no)"}},
      // Two keys to one master give two entries; the self-reference lists
      // itself, and its chain stops once a followed key comes back
      // MaxPassInDepth times.
      {"EMP", false, 2, {"ORDERS (rep_no)", "ORDERS (packer_no)", "EMP (boss_no)"}},
      {"EMP",
       true,
       2,
       {"ORDERS (rep_no)", "ITEMS (order_no)", "ORDERS (packer_no)", "ITEMS (order_no)",
        "EMP (boss_no)", "ORDERS (rep_no)", "ITEMS (order_no)"}},
      {"EMP", true, 0, {}},
      {"ITEMS", true, 2, {}},
  };
  for (const TCase& c : cases) {
    TNavigationSettings s;
    s.Dialect = TDialect(QStringLiteral("STANDARD"));
    s.Extended = c.extended;
    s.MaxPassInDepth = c.depth;
    EXPECT_EQ(Texts(NavigationEntries(dbs, QString::fromLatin1(c.table), s)), c.entries)
        << c.table << " extended " << c.extended << " depth " << int(c.depth);
  }
}

TEST_F(NavigationEntriesTest, ChainTextsAreQuotedAsTheDialectQuotesNames) {
  struct TCase {
    const char* dialect;
    QString from2, where2, from3, where3;
  } cases[] = {
      {"STANDARD", R"("ORDERS" ti1)", R"(ti1."ORDER_NO"=t1."ORDER_NO")",
       R"("EMP" ti1, "ORDERS" ti2)",
       R"(ti1."EMP_NO"=ti2."REP_NO" and ti2."ORDER_NO"=t1."ORDER_NO")"},
      {"MYSQL", "`ORDERS` ti1", "ti1.`ORDER_NO`=t1.`ORDER_NO`", "`EMP` ti1, `ORDERS` ti2",
       "ti1.`EMP_NO`=ti2.`REP_NO` and ti2.`ORDER_NO`=t1.`ORDER_NO`"},
  };
  for (const TCase& c : cases) {
    TTestStruct dbs(QString::fromLatin1(c.dialect));
    Build(dbs);
    TNavigationSettings s;
    s.Dialect = TDialect(QString::fromLatin1(c.dialect));
    s.Extended = true;
    const QList<TMenuSQL> fromCustomer = NavigationEntries(dbs, QStringLiteral("CUSTOMER"), s);
    ASSERT_EQ(fromCustomer.size(), 2);
    const TMenuSQL& orders = fromCustomer[0];
    EXPECT_EQ(orders.Reference, custRef);
    EXPECT_EQ(orders.FirstReference, custRef);
    EXPECT_EQ(orders.PathText, Id(custRef) + ";");
    EXPECT_TRUE(orders.FromText.isEmpty() && orders.WhereText.isEmpty());
    const TMenuSQL& items = fromCustomer[1];
    EXPECT_EQ(items.Reference, itemsRef);
    EXPECT_EQ(items.FirstReference, custRef);
    EXPECT_EQ(items.PathText, Id(custRef) + ";" + Id(itemsRef) + ";");
    EXPECT_EQ(items.FromText, c.from2) << c.dialect;
    EXPECT_EQ(items.WhereText, c.where2) << c.dialect;

    // Three levels: the joins of the chain before the last keep their ti aliases.
    const QList<TMenuSQL> fromBoss = NavigationEntries(dbs, QStringLiteral("EMP"), s);
    const TMenuSQL& deep = fromBoss[6];
    EXPECT_EQ(deep.EntryText, "ITEMS (order_no)");
    EXPECT_EQ(deep.FirstReference, bossRef);
    EXPECT_EQ(deep.FromText, c.from3) << c.dialect;
    EXPECT_EQ(deep.WhereText, c.where3) << c.dialect;
  }
}

TEST_F(NavigationEntriesTest, KeptTreesGiveCaptionsAndHideTheirHiddenTables) {
  TTestStruct dbs(QStringLiteral("STANDARD"));
  Build(dbs);
  // The tree a view keeps for ITEMS reached from a customer, its table
  // relabelled and hidden.
  TOwned<TListTVNode> kept = NewRecord<TListTVNode>();
  kept->FromSt = R"("ORDERS" ti1)";
  kept->WhereSt = R"(ti1."ORDER_NO"=t1."ORDER_NO")";
  kept->TableName = QStringLiteral("items");
  kept->Tree = new TTVNode;
  kept->Tree->name = QStringLiteral("Order lines");
  kept->Tree->InternalName = QStringLiteral("t1 : ITEMS");
  kept->Tree->StateIndex = nsTableHidden;
  Attach(custRef->TreeList, std::move(kept));

  struct TCase {
    bool extended, showAll;
    const char* caption;
    bool visible;
  } cases[] = {
      {true, false, "Order lines", false},
      {true, true, "Order lines", true},
      {false, true, "ITEMS (order_no)", true},
  };
  for (const TCase& c : cases) {
    TNavigationSettings s;
    s.Dialect = TDialect(QStringLiteral("STANDARD"));
    s.Extended = c.extended;
    s.ShowAllTables = c.showAll;
    const QList<TMenuSQL> entries = NavigationEntries(dbs, QStringLiteral("CUSTOMER"), s);
    if (!c.extended) {
      // Without Extended the entry is not listed at this level at all.
      EXPECT_EQ(entries.size(), 1);
      continue;
    }
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1].Caption, c.caption);
    EXPECT_EQ(entries[1].Visible, c.visible);
    // An entry without a kept tree is always listed under its entry text.
    EXPECT_EQ(entries[0].Caption, "ORDERS (cust_no)");
    EXPECT_TRUE(entries[0].Visible);
  }
}

TEST(CountStatement, CountsEveryRowAndPutsChosenColumnsInFront) {
  TCompositionState state;
  const QString head = R"(select t1."ID",t1."CUST_NO",t2."CUST_NO",t2."NAME")";
  const QString from =
      R"( from "ORDERS" t1 left join "CUSTOMER" t2 on t1."CUST_NO"=t2."CUST_NO" where (t1."ID">3))";
  state.QueryText = head + from;
  state.SelectHeadLength = head.size();
  state.ColumnKeys = {"t1.ID", "t1.CUST_NO", "t2.CUST_NO", "t2.NAME"};
  struct TCase {
    const char* dialect;
    QList<int> columns;
    QString statement;
  } cases[] = {
      {"STANDARD", {}, "select count(*)" + from},
      {"STANDARD", {3}, R"(select t2."NAME",count(*))" + from + R"( group by t2."NAME")"},
      {"STANDARD",
       {1, 3},
       R"(select t2."NAME",t1."CUST_NO",count(*))" + from + R"( group by t1."CUST_NO",t2."NAME")"},
      {"MYSQL", {0}, "select t1.`ID`,count(*)" + from + " group by t1.`ID`"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(CountGroupByStatement(state, TDialect(QString::fromLatin1(c.dialect)), c.columns),
              c.statement)
        << c.dialect;
  EXPECT_TRUE(CountGroupByStatement(TCompositionState(), TDialect(), {}).isEmpty());
}

}  // namespace
}  // namespace strandix::testing
