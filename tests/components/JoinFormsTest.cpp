// The join forms of every dialect on the tables of the worked examples,
// texts compared exactly, composed from the node records as the
// command-line tool composes them.
#include <gtest/gtest.h>

#include "components/view/NodeKeys.h"
#include "components/view/SelectComposition.h"
#include "components/view/TreeBuilding.h"
#include "tests/components/ViewModel.h"

namespace strandix::testing {
namespace {

// The column keys of the chain A, B, C built two levels deep, in tree order: A's two columns, then
// B's, then C's. The same string is the expected ColumnKeys for every dialect and the select list
// of the dialects that write names bare.
const QString kCols = QStringLiteral("t1.ID,t1.B_ID,t2.ID,t2.C_ID,t3.ID,t3.NAME");
// The same keys with each column name in double quotes, as ORACLE and STANDARD write them; the
// aliases t1 to t3 stay bare.
const QString kQuotedCols =
    QStringLiteral(R"(t1."ID",t1."B_ID",t2."ID",t2."C_ID",t3."ID",t3."NAME")");

// Keeps the composer's whole state next to a copy of its QueryText, so a test can check lists such
// as ColumnKeys and UncheckedAliases as well as the text.
struct TComposed {
  TCompositionState state;
  QString text;
};

// Builds the tree of table with a fresh builder and composes it.
class ComposeFixture {
 public:
  // The dialect and server version go into the test structure, and Compose reads them back from
  // it; a version of 0 is what every dialect but MSSQL is given below.
  explicit ComposeFixture(const QString& dialect, int serverVersion = 0)
      : dbs(dialect, serverVersion) {}

  // A new builder each call, given the depth and the fixture's current unchecked aliases. The
  // table's previous tree is freed before the new root is stored, so a second Build on one fixture
  // replaces the first. The model must already be attached, since FindTable's result is used
  // without a check.
  TTVNode* Build(const QString& table, quint8 depth = 2) {
    TTreeBuildSettings b;
    b.MaxPassInDepth = depth;
    b.UncheckedAliases = unchecked;
    TTreeBuilder builder(dbs, b);
    builder.Reset();
    TTVNode* root = builder.BuildTableTree(table);
    FreeTree(dbs.FindTable(table)->Tree);
    dbs.FindTable(table)->Tree = root;
    return root;
  }

  // Each call starts from an empty state, so only settings and the four navigation strings carry
  // over from an earlier call. BuildKeyFields runs before ComposeSQL; the ExtraCondition test
  // calls ComposeSQL alone.
  TComposed Compose(const QString& table, TTVNode* root) {
    TComposed c;
    settings.Dialect = TDialect(dbs.Dialect(), dbs.ServerVersion());
    settings.TableName = table;
    TSelectComposer composer(c.state, settings, dbs);
    c.state.NavigationSource = navigationSource;
    c.state.OriginFilter = originFilter;
    c.state.NavigationFrom = navigationFrom;
    c.state.NavigationWhere = navigationWhere;
    composer.BuildKeyFields();
    composer.ComposeSQL(ComposeTreeFromNodes(root));
    c.text = c.state.QueryText;
    return c;
  }

  // Public so a test can set them between calls: Build reads unchecked, and Compose reads settings
  // and the navigation strings.
  TTestStruct dbs;
  TComposeSettings settings;
  QStringList unchecked;
  QString navigationSource, originFilter, navigationFrom, navigationWhere;
};

// serverVersion matters only to the MSSQL rows below: 60 gives the table-list form, 65 outer joins
// and 70 inner joins.
struct TJoinCase {
  const char* dialect;
  int serverVersion;
  bool outerJoin;
  QString expected;
};

class JoinFormTest : public ::testing::TestWithParam<TJoinCase> {};

// The text differs by dialect, but the column keys and the noted aliases do not.
TEST_P(JoinFormTest, ChainOfThreeTablesGivesTheDialectsText) {
  const TJoinCase& c = GetParam();
  ComposeFixture f(QString::fromLatin1(c.dialect), c.serverVersion);
  TModel m;
  BuildChainABC(m);
  m.AttachTo(f.dbs);
  f.settings.OuterJoin = c.outerJoin;
  const TComposed r = f.Compose("A", f.Build("A"));
  EXPECT_EQ(r.text, c.expected);
  EXPECT_EQ(r.state.ColumnKeys.join(','), kCols);
  EXPECT_TRUE(r.state.UncheckedAliases.contains("Fields")) << "folders note their key";
  EXPECT_FALSE(r.state.UncheckedAliases.contains("t2"));
}

// One text serves several dialects: DB2, INTRBASE and MYSQL, lowercase "oracle", and MSSQL 65.
const QString kDb2Outer = "select " + kCols +
                          " from A t1 left join B t2 on t1.B_ID=t2.ID left join C t3 on "
                          "t2.C_ID=t3.ID";
const QString kDb2Inner =
    "select " + kCols + " from A t1 join B t2 on t1.B_ID=t2.ID join C t3 on t2.C_ID=t3.ID";
// The table-list form keeps every link in the where clause, so it is the same whether outer joins
// are asked for or not.
const QString kSybase =
    "select " + kCols + " from A t1,B t2,C t3 where t1.B_ID=t2.ID and t2.C_ID=t3.ID";

// MSACCESS nests the joins from the last master inward and gives A's columns an alias. INFORMIX
// quotes table and column names in the joins but leaves the select list bare, marking each master
// OUTER when outer joins are asked for.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, JoinFormTest,
    ::testing::Values(
        TJoinCase{"DB2", 0, true, kDb2Outer}, TJoinCase{"DB2", 0, false, kDb2Inner},
        TJoinCase{"SYBASE", 0, true, kSybase}, TJoinCase{"SYBASE", 0, false, kSybase},
        TJoinCase{"MSACCESS", 0, true,
                  "select t1.ID as t1.ID,t1.B_ID as t1.B_ID,t2.ID,t2.C_ID,t3.ID,t3.NAME from (C "
                  "t3 right join (B t2 right join A t1 on t1.B_ID=t2.ID) on t2.C_ID=t3.ID)"},
        TJoinCase{"MSACCESS", 0, false,
                  "select t1.ID as t1.ID,t1.B_ID as t1.B_ID,t2.ID,t2.C_ID,t3.ID,t3.NAME from (C "
                  "t3 inner join (B t2 inner join A t1 on t1.B_ID=t2.ID) on t2.C_ID=t3.ID)"},
        TJoinCase{
            "ORACLE", 0, true,
            "select " + kQuotedCols +
                R"( from "A" t1,"B" t2,"C" t3 where t1."B_ID"=t2."ID"(+) and t2."C_ID"=t3."ID"(+))"},
        TJoinCase{
            "ORACLE", 0, false,
            "select " + kQuotedCols +
                R"( from "A" t1,"B" t2,"C" t3 where t1."B_ID"=t2."ID" and t2."C_ID"=t3."ID")"},
        TJoinCase{
            "INFORMIX", 0, true,
            "select " + kCols +
                R"( from "A" t1, OUTER "B" t2, OUTER "C" t3 where t1."B_ID"=t2."ID" and t2."C_ID"=t3."ID")"},
        TJoinCase{
            "INFORMIX", 0, false,
            "select " + kCols +
                R"( from "A" t1, "B" t2, "C" t3 where t1."B_ID"=t2."ID" and t2."C_ID"=t3."ID")"},
        TJoinCase{
            "STANDARD", 0, true,
            "select " + kQuotedCols +
                R"( from "A" t1 left join "B" t2 on t1."B_ID"=t2."ID" left join "C" t3 on t2."C_ID"=t3."ID")"},
        TJoinCase{"INTRBASE", 0, true, kDb2Outer}, TJoinCase{"POSTGRESQL", 0, false, kDb2Inner},
        TJoinCase{"MYSQL", 0, true, kDb2Outer},
        TJoinCase{"oracle", 0, true, kDb2Outer},  // names match with case: the last row
        TJoinCase{"MSSQL", 65, true, kDb2Outer}, TJoinCase{"MSSQL", 70, false, kDb2Inner},
        TJoinCase{"MSSQL", 60, true, kSybase}, TJoinCase{"MSSQL", 60, false, kSybase}));

// Unchecked masters add no table, join or column, but their aliases are still recorded in the
// state.
TEST(JoinForms, UncheckedMasterLeavesItsSubtreeOutAndNotesItsAliases) {
  ComposeFixture f("DB2");
  TModel m;
  BuildChainABC(m);
  m.AttachTo(f.dbs);
  f.unchecked = {"t2", "t3"};  // as the control's uncheck rule leaves them
  const TComposed r = f.Compose("A", f.Build("A"));
  EXPECT_EQ(r.text, "select t1.ID,t1.B_ID from A t1");
  EXPECT_TRUE(r.state.UncheckedAliases.contains("t2"));
  EXPECT_TRUE(r.state.UncheckedAliases.contains("t3"));
  EXPECT_EQ(r.state.ColumnKeys.join(','), "t1.ID,t1.B_ID");
}

// A plain C string rather than a QString, so the array can be built from brace lists.
struct TNoMasterCase {
  const char* dialect;
  const char* expected;
};

// The table-list dialects write a blank where a where clause would begin, and keep it when there
// is nothing to join; the join dialects end at the table's alias.
TEST(JoinForms, WithoutCheckedMastersTableListFormsEndWithOneBlank) {
  const TNoMasterCase cases[] = {
      {"SYBASE", "select t1.ID,t1.B_ID from A t1 "},
      {"ORACLE", R"(select t1."ID",t1."B_ID" from "A" t1 )"},
      {"INFORMIX", R"(select t1.ID,t1.B_ID from "A" t1 )"},
      {"DB2", "select t1.ID,t1.B_ID from A t1"},
      {"MSACCESS", "select t1.ID as t1.ID,t1.B_ID as t1.B_ID from A t1"},
  };
  // Each case uses its own fixture, and Build runs twice on it: the second tree replaces the
  // first.
  for (const auto& c : cases) {
    ComposeFixture f(c.dialect);
    TModel m;
    BuildChainABC(m);
    m.AttachTo(f.dbs);
    // No master node at all (depth 0), or every master unchecked.
    EXPECT_EQ(f.Compose("A", f.Build("A", 0)).text, QString::fromLatin1(c.expected)) << c.dialect;
    // Set after the first composition so that only the second Build sees it.
    f.unchecked = {"t2", "t3"};
    const TComposed u = f.Compose("A", f.Build("A"));
    EXPECT_EQ(u.text, QString::fromLatin1(c.expected)) << c.dialect;
  }
}

// A and B are linked through two column pairs at once.
TEST(JoinForms, TwoFieldLinkJoinsEveryPair) {
  for (const auto& [dialect, expected] :
       {std::pair{"DB2",
                  "select t1.K1,t1.K2,t2.K1,t2.K2 from A t1 left join B t2 on "
                  "t1.K1=t2.K1 and t1.K2=t2.K2"},
        std::pair{"MSACCESS",
                  "select t1.K1 as t1.K1,t1.K2 as t1.K2,t2.K1,t2.K2 from (B t2 right "
                  "join A t1 on t1.K1=t2.K1 and on t1.K2=t2.K2)"},
        std::pair{"SYBASE",
                  "select t1.K1,t1.K2,t2.K1,t2.K2 from A t1,B t2 where t1.K1=t2.K1 and "
                  "t1.K2=t2.K2"}}) {
    ComposeFixture f(dialect);
    TModel m;
    // A's K1 and K2 reference B's K1 and K2 as one link. The texts show DB2 joining both pairs in
    // one "on", SYBASE putting both in the where clause, and MSACCESS repeating "on" before the
    // second pair.
    auto* a = m.Table("A", {{"K1", false, true}, {"K2", false, true}});
    m.Table("B", {{"K1", true}, {"K2", true}});
    m.Reference(a, "B", {{"K1", "K1"}, {"K2", "K2"}});
    m.AttachTo(f.dbs);
    EXPECT_EQ(f.Compose("A", f.Build("A")).text, QString::fromLatin1(expected)) << dialect;
  }
}

// Worked example of the whole composition: lists, default order, prefilter
// and navigation splicing.
TEST(SelectComposition, WorkedExampleListsAndOrder) {
  // Beyond the text, the state lists the link columns, the master keys that repeat them (hidden),
  // and A's key as the default order. SentText is the query text with " order by t1.ID" added.
  ComposeFixture f("DB2");
  TModel m;
  BuildChainABC(m);
  m.AttachTo(f.dbs);
  const TComposed r = f.Compose("A", f.Build("A"));
  EXPECT_EQ(r.state.ForeignKeyColumns.join(','), "t1.B_ID,t2.C_ID");
  EXPECT_EQ(r.state.HiddenColumns.join(','), "t2.ID,t3.ID");
  EXPECT_EQ(r.state.SortList.Items().join(','), "t1.ID");
  EXPECT_EQ(r.state.SentText(), kDb2Outer + " order by t1.ID");
  EXPECT_TRUE(r.state.HasPrimaryKey);
  EXPECT_EQ(r.state.KeyFields.join(','), "ID");
}

// An empty prefilter means the view is not prefiltered; a non-empty originFilter also makes B the
// navigation source.
struct TSpliceCase {
  const char* dialect;
  const char* prefilter;
  const char* originFilter;
  const char* navigationFrom;
  QString expected;
};

TEST(SelectComposition, PrefilterAndNavigationSplicing) {
  const QString from3 = " from A t1,B t2,C t3 where ";
  // SYBASE puts the filter ahead of its own link conditions in one where clause, and the join
  // dialects add a where clause after the last join. A navigation table goes in front of A's alias
  // in the from clause, separated by a comma.
  const TSpliceCase cases[] = {
      {"DB2", "X>0", "", "", kDb2Outer + " where X>0"},
      {"SYBASE", "X>0", "", "",
       "select " + kCols + from3 + "X>0 and t1.B_ID=t2.ID and t2.C_ID=t3.ID"},
      {"SYBASE", "", "t1.B_ID=7", "",
       "select " + kCols + from3 + "t1.B_ID=7 and t1.B_ID=t2.ID and t2.C_ID=t3.ID"},
      {"DB2", "", "t1.B_ID=7", "", kDb2Outer + " where t1.B_ID=7"},
      // The navigation conditions stand in front of the prefilter.
      {"DB2", "X>0", "t1.B_ID=7", "", kDb2Outer + " where t1.B_ID=7 and X>0"},
      {"ORACLE", "X>0", "", "",
       "select " + kQuotedCols +
           R"( from "A" t1,"B" t2,"C" t3 where X>0 and t1."B_ID"=t2."ID"(+) and t2."C_ID"=t3."ID"(+))"},
      {"DB2", "", "ti1.ID=7", "ITEMS ti1",
       "select " + kCols +
           " from ITEMS ti1, A t1 left join B t2 on t1.B_ID=t2.ID left join C t3 on "
           "t2.C_ID=t3.ID where ti1.ID=7"},
  };
  for (const auto& c : cases) {
    ComposeFixture f(c.dialect);
    TModel m;
    BuildChainABC(m);
    m.AttachTo(f.dbs);
    const QString expression = QString::fromLatin1(c.prefilter);
    f.settings.PreFiltered = !expression.isEmpty();
    // The prefilter is a callable returning the expression; the flag is set only when that
    // expression is non-empty.
    f.settings.Prefilter = [expression] { return expression; };
    f.originFilter = QString::fromLatin1(c.originFilter);
    if (!f.originFilter.isEmpty()) f.navigationSource = "B";
    f.navigationFrom = QString::fromLatin1(c.navigationFrom);
    // One tree, composed twice below, shows that composing again does not pile up the spliced
    // conditions.
    TTVNode* root = f.Build("A");
    const TComposed first = f.Compose("A", root);
    EXPECT_EQ(first.text, c.expected) << c.dialect << " " << c.prefilter << " " << c.originFilter;
    // Composing again in the same navigation gives the same text.
    EXPECT_EQ(f.Compose("A", root).text, first.text);
  }
}

// The extra condition comes after the link conditions and is emptied in the state once used, so a
// second composition leaves it out.
TEST(SelectComposition, ExtraConditionIsAddedOnceAndLast) {
  ComposeFixture f("SYBASE");
  TModel m;
  BuildChainABC(m);
  m.AttachTo(f.dbs);
  TTVNode* root = f.Build("A");
  // A state of the test's own, not Compose's, so that the clearing of ExtraCondition can be seen
  // after the call.
  TCompositionState state;
  f.settings.Dialect = TDialect("SYBASE");
  f.settings.TableName = "A";
  state.ExtraCondition = "t2.ID=4";
  TSelectComposer composer(state, f.settings, f.dbs);
  composer.ComposeSQL(ComposeTreeFromNodes(root));
  EXPECT_EQ(state.QueryText, "select " + kCols +
                                 " from A t1,B t2,C t3 where t1.B_ID=t2.ID and "
                                 "t2.C_ID=t3.ID and t2.ID=4");
  EXPECT_TRUE(state.ExtraCondition.isEmpty());
  composer.ComposeSQL(ComposeTreeFromNodes(root));
  EXPECT_FALSE(state.QueryText.contains("t2.ID=4"));
}

}  // namespace
}  // namespace strandix::testing
