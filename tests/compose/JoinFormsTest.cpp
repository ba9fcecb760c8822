// The join forms of every dialect on a chain of three tables A -> B -> C,
// texts compared exactly, composed from the node records through
// ComposeViewSQL as the command-line tool composes them.
#include <gtest/gtest.h>

#include "components/compose/NodeKeys.h"
#include "components/compose/SelectComposition.h"
#include "components/compose/TreeBuilding.h"
#include "tests/common/ViewModel.h"

namespace strandix::testing {
namespace {

// Composes the chain A -> B -> C through ComposeViewSQL for every dialect and compares the texts
// exactly. ComposeFixture builds the tree with a fresh builder, stores it in the table's Tree
// slot, and hands a fresh state carrying the fixture's navigation values to each composition.
// Expected texts write names in braces and turn them into a dialect's quotes with Q, B or BQ.
// Further tests cover unchecked masters, a two-field link, the lists and default order the
// composition fills, prefilter and navigation splicing, and an extra condition consumed by one
// composition.
const QString kCols = QStringLiteral("t1.ID,t1.B_ID,t2.ID,t2.C_ID,t3.ID,t3.NAME");

// A text whose names stand in braces, {NAME}, with the names in a dialect's
// quotes: double quotes, brackets (B) or backquotes (BQ).
QString Q(QString text, QChar open = u'"', QChar close = u'"') {
  // Every brace is replaced, so "t1.{ID}" becomes t1."ID" with the default double quotes.
  return text.replace(u'{', open).replace(u'}', close);
}
QString B(const QString& text) { return Q(text, u'[', u']'); }
QString BQ(const QString& text) { return Q(text, u'`', u'`'); }

const QString kSelect =
    QStringLiteral("select t1.{ID},t1.{B_ID},t2.{ID},t2.{C_ID},t3.{ID},t3.{NAME}");

struct TComposed {
  TCompositionState state;
  QString text;
};

// Builds the tree of table with a fresh builder and composes it.
class ComposeFixture {
 public:
  explicit ComposeFixture(const QString& dialect, int serverVersion = 0)
      : dbs(dialect, serverVersion) {}

  // Depth 2 reaches both B and C from A; depth 0 builds no master nodes.
  TTVNode* Build(const QString& table, quint8 depth = 2) {
    TTreeBuildSettings b;
    b.MaxPassInDepth = depth;
    // Aliases listed here are built as unchecked masters, which composition leaves out.
    b.UncheckedAliases = unchecked;
    TTreeBuilder builder(dbs, b);
    builder.Reset();
    TTVNode*& kept = dbs.FindTable(table)->Tree;
    // The new tree goes into the table's Tree slot through the reference, and that stored root is
    // returned.
    Attach(kept, builder.BuildTableTree(table));
    return kept;
  }

  TComposed Compose(const QString& table, TTVNode* root) {
    TComposed c;
    // Navigation values are copied into a fresh state on every call, so compositions never share
    // state.
    c.state.NavigationSource = navigationSource;
    c.state.OriginFilter = originFilter;
    c.state.NavigationFrom = navigationFrom;
    c.state.NavigationWhere = navigationWhere;
    ComposeViewSQL(dbs, *dbs.FindTable(table), options, ComposeTreeFromNodes(root), c.state);
    // QueryText carries no order by clause; SentText adds it.
    c.text = c.state.QueryText;
    return c;
  }

  TTestStruct dbs;
  TComposeOptions options;
  QStringList unchecked;
  QString navigationSource, originFilter, navigationFrom, navigationWhere;
};

struct TJoinCase {
  const char* dialect;
  int serverVersion;
  bool outerJoin;
  QString expected;
};

class JoinFormTest : public ::testing::TestWithParam<TJoinCase> {};

TEST_P(JoinFormTest, ChainOfThreeTablesGivesTheDialectsText) {
  const TJoinCase& c = GetParam();
  ComposeFixture f(QString::fromLatin1(c.dialect), c.serverVersion);
  TModel m;
  BuildChainABC(m);
  m.AttachTo(f.dbs);
  f.options.OuterJoin = c.outerJoin;
  const TComposed r = f.Compose("A", f.Build("A"));
  EXPECT_EQ(r.text, c.expected);
  // Column keys follow select order, one for each selected column.
  EXPECT_EQ(r.state.ColumnKeys.join(','), kCols);
  EXPECT_TRUE(r.state.UncheckedAliases.contains("Fields")) << "folders note their key";
  // A checked master's alias is not noted as unchecked.
  EXPECT_FALSE(r.state.UncheckedAliases.contains("t2"));
}

const QString kJoinsOuter =
    kSelect +
    " from {A} t1 left join {B} t2 on t1.{B_ID}=t2.{ID} left join {C} t3 on "
    "t2.{C_ID}=t3.{ID}";
const QString kJoinsInner =
    kSelect + " from {A} t1 join {B} t2 on t1.{B_ID}=t2.{ID} join {C} t3 on t2.{C_ID}=t3.{ID}";
// The table-list form joins in the WHERE clause and is inner only.
const QString kTableList =
    kSelect + " from {A} t1,{B} t2,{C} t3 where t1.{B_ID}=t2.{ID} and t2.{C_ID}=t3.{ID}";
// The quoted outer text is shared by DB2, STANDARD, INTRBASE and the lower-case "oracle".
const QString kDb2Outer = Q(kJoinsOuter);
// Access nests from the last master outward, with the root table innermost; %1 becomes "right" for
// outer joins so every root row is kept, or "inner", and root columns carry "as" names.
const QString kNested =
    "select t1.{ID} as {t1.ID},t1.{B_ID} as {t1.B_ID},t2.{ID},t2.{C_ID},t3.{ID},t3.{NAME} from "
    "({C} t3 %1 join ({B} t2 %1 join {A} t1 on t1.{B_ID}=t2.{ID}) on t2.{C_ID}=t3.{ID})";

// SYBASE and MSSQL 60 give the table list whether or not outer joins are asked for.
INSTANTIATE_TEST_SUITE_P(
    EveryDialect, JoinFormTest,
    ::testing::Values(
        TJoinCase{"DB2", 0, true, kDb2Outer}, TJoinCase{"DB2", 0, false, Q(kJoinsInner)},
        TJoinCase{"SYBASE", 0, true, Q(kTableList)}, TJoinCase{"SYBASE", 0, false, Q(kTableList)},
        TJoinCase{"MSACCESS", 0, true, B(kNested.arg("right"))},
        TJoinCase{"MSACCESS", 0, false, B(kNested.arg("inner"))},
        TJoinCase{
            "ORACLE", 0, true,
            Q(kSelect +
              " from {A} t1,{B} t2,{C} t3 where t1.{B_ID}=t2.{ID}(+) and t2.{C_ID}=t3.{ID}(+)")},
        TJoinCase{"ORACLE", 0, false, Q(kTableList)},
        TJoinCase{
            "INFORMIX", 0, true,
            Q(kSelect + " from {A} t1, OUTER {B} t2, OUTER {C} t3 where t1.{B_ID}=t2.{ID} and "
                        "t2.{C_ID}=t3.{ID}")},
        TJoinCase{"INFORMIX", 0, false,
                  Q(kSelect + " from {A} t1, {B} t2, {C} t3 where t1.{B_ID}=t2.{ID} and "
                              "t2.{C_ID}=t3.{ID}")},
        TJoinCase{"STANDARD", 0, true, kDb2Outer}, TJoinCase{"INTRBASE", 0, true, kDb2Outer},
        TJoinCase{"POSTGRESQL", 0, false, Q(kJoinsInner)},
        TJoinCase{"MYSQL", 0, true, BQ(kJoinsOuter)},
        TJoinCase{"oracle", 0, true, kDb2Outer},  // names match with case: the last row
        TJoinCase{"MSSQL", 65, true, B(kJoinsOuter)}, TJoinCase{"MSSQL", 70, false, B(kJoinsInner)},
        TJoinCase{"MSSQL", 60, true, B(kTableList)}, TJoinCase{"MSSQL", 60, false, B(kTableList)}));

TEST(JoinForms, UncheckedMasterLeavesItsSubtreeOutAndNotesItsAliases) {
  ComposeFixture f("DB2");
  TModel m;
  BuildChainABC(m);
  m.AttachTo(f.dbs);
  // With t2 unchecked, t3 below it is listed too.
  f.unchecked = {"t2", "t3"};  // as the control's uncheck rule leaves them
  const TComposed r = f.Compose("A", f.Build("A"));
  // Neither B nor C appears in the select list or the from clause.
  EXPECT_EQ(r.text, Q("select t1.{ID},t1.{B_ID} from {A} t1"));
  EXPECT_TRUE(r.state.UncheckedAliases.contains("t2"));
  EXPECT_TRUE(r.state.UncheckedAliases.contains("t3"));
  EXPECT_EQ(r.state.ColumnKeys.join(','), "t1.ID,t1.B_ID");
}

struct TNoMasterCase {
  const char* dialect;
  QString expected;
};

// Table-list forms end with one blank when no master is joined, while DB2 and MSACCESS end at the
// root alias.
TEST(JoinForms, WithoutCheckedMastersTableListFormsEndWithOneBlank) {
  const TNoMasterCase cases[] = {
      {"SYBASE", Q("select t1.{ID},t1.{B_ID} from {A} t1 ")},
      {"ORACLE", Q("select t1.{ID},t1.{B_ID} from {A} t1 ")},
      {"INFORMIX", Q("select t1.{ID},t1.{B_ID} from {A} t1 ")},
      {"DB2", Q("select t1.{ID},t1.{B_ID} from {A} t1")},
      {"MSACCESS", B("select t1.{ID} as {t1.ID},t1.{B_ID} as {t1.B_ID} from {A} t1")},
  };
  for (const auto& c : cases) {
    ComposeFixture f(c.dialect);
    TModel m;
    BuildChainABC(m);
    m.AttachTo(f.dbs);
    // No master node at all (depth 0), or every master unchecked.
    EXPECT_EQ(f.Compose("A", f.Build("A", 0)).text, c.expected) << c.dialect;
    f.unchecked = {"t2", "t3"};
    // The tree is rebuilt at depth 2 with both masters unchecked, which must give the same text as
    // depth 0.
    const TComposed u = f.Compose("A", f.Build("A"));
    EXPECT_EQ(u.text, c.expected) << c.dialect;
  }
}

// Every field pair of the link becomes its own equality in the join condition.
TEST(JoinForms, TwoFieldLinkJoinsEveryPair) {
  for (const auto& [dialect, expected] :
       {std::pair{"DB2", Q("select t1.{K1},t1.{K2},t2.{K1},t2.{K2} from {A} t1 left join {B} t2 "
                           "on t1.{K1}=t2.{K1} and t1.{K2}=t2.{K2}")},
        std::pair{"MSACCESS",
                  B("select t1.{K1} as {t1.K1},t1.{K2} as {t1.K2},t2.{K1},t2.{K2} from ({B} t2 "
                    "right join {A} t1 on t1.{K1}=t2.{K1} and on t1.{K2}=t2.{K2})")},
        std::pair{"SYBASE", Q("select t1.{K1},t1.{K2},t2.{K1},t2.{K2} from {A} t1,{B} t2 where "
                              "t1.{K1}=t2.{K1} and t1.{K2}=t2.{K2}")}}) {
    ComposeFixture f(dialect);
    TModel m;
    // A's two fields are foreign keys that point at both primary key fields of B.
    auto* a = m.Table("A", {{"K1", false, true}, {"K2", false, true}});
    m.Table("B", {{"K1", true}, {"K2", true}});
    m.Reference(a, "B", {{"K1", "K1"}, {"K2", "K2"}});
    m.AttachTo(f.dbs);
    EXPECT_EQ(f.Compose("A", f.Build("A")).text, expected) << dialect;
  }
}

// The whole composition of a chain of three tables: lists, default order,
// prefilter and navigation splicing.
TEST(SelectComposition, ChainOfThreeListsOrderAndSplicing) {
  ComposeFixture f("DB2");
  TModel m;
  BuildChainABC(m);
  m.AttachTo(f.dbs);
  const TComposed r = f.Compose("A", f.Build("A"));
  // Foreign keys are listed per table; the link keys of the masters, t2.ID and t3.ID, are hidden.
  EXPECT_EQ(r.state.ForeignKeyColumns.join(','), "t1.B_ID,t2.C_ID");
  EXPECT_EQ(r.state.HiddenColumns.join(','), "t2.ID,t3.ID");
  // The default order is the root's primary key.
  EXPECT_EQ(r.state.SortList.Items().join(','), "t1.ID");
  EXPECT_EQ(r.state.SentText(), kDb2Outer + Q(" order by t1.{ID}"));
  EXPECT_TRUE(r.state.HasPrimaryKey);
  // KeyFields carries field names without the alias.
  EXPECT_EQ(r.state.KeyFields.join(','), "ID");
}

struct TSpliceCase {
  const char* dialect;
  const char* prefilter;
  const char* originFilter;
  const char* navigationFrom;
  QString expected;
};

TEST(SelectComposition, PrefilterAndNavigationSplicing) {
  // Table-list texts open their WHERE clause here; the joins follow the conditions.
  const QString from3 = Q(kSelect + " from {A} t1,{B} t2,{C} t3 where ");
  const QString joins3 = Q("t1.{B_ID}=t2.{ID} and t2.{C_ID}=t3.{ID}");
  // Each condition stands in parentheses, so that an "or" stays inside it.
  const TSpliceCase cases[] = {
      {"DB2", "X>0", "", "", kDb2Outer + " where (X>0)"},
      {"SYBASE", "X>0", "", "", from3 + "(X>0) and " + joins3},
      {"SYBASE", "", "t1.B_ID=7", "", from3 + "(t1.B_ID=7) and " + joins3},
      {"DB2", "", "t1.B_ID=7", "", kDb2Outer + " where (t1.B_ID=7)"},
      // The navigation conditions stand in front of the prefilter.
      {"DB2", "X>0", "t1.B_ID=7", "", kDb2Outer + " where (t1.B_ID=7) and (X>0)"},
      {"DB2", "X>0 or Y<1", "t1.B_ID=7", "", kDb2Outer + " where (t1.B_ID=7) and (X>0 or Y<1)"},
      // Under the forms that join in the WHERE, an "or" does not undo the joins.
      {"SYBASE", "X>0 or Y<1", "t1.B_ID=7", "",
       from3 + "(t1.B_ID=7) and (X>0 or Y<1) and " + joins3},
      {"ORACLE", "X>0", "", "",
       Q(kSelect + " from {A} t1,{B} t2,{C} t3 where ") + "(X>0) and " +
           Q("t1.{B_ID}=t2.{ID}(+) and t2.{C_ID}=t3.{ID}(+)")},
      {"INFORMIX", "X>0 or Y<1", "", "",
       Q(kSelect + " from {A} t1, OUTER {B} t2, OUTER {C} t3 where ") + "(X>0 or Y<1) and " +
           Q("t1.{B_ID}=t2.{ID} and t2.{C_ID}=t3.{ID}")},
      {"DB2", "", "ti1.ID=7", "ITEMS ti1",
       Q(kSelect) + " from ITEMS ti1, " +
           Q("{A} t1 left join {B} t2 on t1.{B_ID}=t2.{ID} left join {C} t3 on t2.{C_ID}=t3.{ID}") +
           " where (ti1.ID=7)"},
  };
  for (const auto& c : cases) {
    ComposeFixture f(c.dialect);
    TModel m;
    BuildChainABC(m);
    m.AttachTo(f.dbs);
    const QString expression = QString::fromLatin1(c.prefilter);
    // The prefilter is applied only when its expression is not empty.
    f.options.PreFiltered = !expression.isEmpty();
    f.options.Prefilter = [expression] { return expression; };
    f.originFilter = QString::fromLatin1(c.originFilter);
    // A navigation source is set only when there is an origin filter.
    if (!f.originFilter.isEmpty()) f.navigationSource = "B";
    f.navigationFrom = QString::fromLatin1(c.navigationFrom);
    TTVNode* root = f.Build("A");
    const TComposed first = f.Compose("A", root);
    EXPECT_EQ(first.text, c.expected) << c.dialect << " " << c.prefilter << " " << c.originFilter;
    // Composing again in the same navigation gives the same text.
    EXPECT_EQ(f.Compose("A", root).text, first.text);
  }
}

TEST(SelectComposition, ExtraConditionIsAddedOnceAndLast) {
  ComposeFixture f("SYBASE");
  TModel m;
  BuildChainABC(m);
  m.AttachTo(f.dbs);
  TTVNode* root = f.Build("A");
  TCompositionState state;
  // The extra condition is consumed by one composition: it is appended last, then cleared.
  state.ExtraCondition = "t2.ID=4";
  ComposeViewSQL(f.dbs, *f.dbs.FindTable("A"), f.options, ComposeTreeFromNodes(root), state);
  EXPECT_EQ(state.QueryText, Q(kTableList) + " and (t2.ID=4)");
  // The state's condition is emptied, so the next composition below leaves it out.
  EXPECT_TRUE(state.ExtraCondition.isEmpty());
  ComposeViewSQL(f.dbs, *f.dbs.FindTable("A"), f.options, ComposeTreeFromNodes(root), state);
  EXPECT_FALSE(state.QueryText.contains("t2.ID=4"));
}

}  // namespace
}  // namespace strandix::testing
