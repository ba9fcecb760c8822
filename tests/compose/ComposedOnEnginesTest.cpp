// The composed SELECT of every demo table runs on every engine here, at
// depths 0 to 3, with outer and inner joins, and returns the rows of a
// hand-written join for ORDERS and ITEMS. The plain forms of "SYBASE" and
// "DB2" run on PostgreSQL and SQLite too.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "components/compose/NodeKeys.h"
#include "components/compose/SelectComposition.h"
#include "components/compose/TreeBuilding.h"
#include "components/model/TextHelpers.h"
#include "components/structure/DBStruct.h"
#include "tests/common/TestEngines.h"
#include "tools/demo-db/DemoDatabase.h"

namespace strandix::testing {
namespace {

// Runs composed SELECTs against live databases, one engine per test parameter. SetUp connects the
// engine, loads the demo schema and rows through the driver, reads the structure back and marks
// link keys; each test then composes text for a dialect, opens a cursor on it and compares row
// counts or projected values with hand-written joins. Run and AliasByPath each build their own
// tree from the same table and depth, so an alias found by walking one tree names the same master
// in the other's column keys. Every test gets a fresh fixture, hence a fresh temporary directory
// and structure.
enum class TEngineKind { SQLite, PostgreSQL, MariaDB, Firebird };

// One instantiation: the engine kind chooses the connection settings, and the driver string is
// both the structure's driver name and the first dialect tried.
struct TEngineCase {
  TEngineKind engine;
  const char* driver;
};

// Yields suffixes such as "SQLite_STANDARD"; the name array is indexed by the enum's value, so its
// order must follow TEngineKind.
std::string CaseName(const ::testing::TestParamInfo<TEngineCase>& info) {
  const char* engines[] = {"SQLite", "PostgreSQL", "MariaDB", "Firebird"};
  return std::string(engines[int(info.param.engine)]) + "_" + info.param.driver;
}

// The dialect names an engine runs besides its own driver's.
QStringList DialectsOf(const TEngineCase& c) {
  QStringList d{QString::fromLatin1(c.driver)};
  // SYBASE and DB2 texts are run on these two engines as well, under the same connection.
  if (c.engine == TEngineKind::SQLite || c.engine == TEngineKind::PostgreSQL)
    d << QStringLiteral("SYBASE") << QStringLiteral("DB2");
  return d;
}

// Result of one composed query: columnKeys holds one key per column in select order, each row's
// values follow that order, and text is the composed statement without any engine prefix.
struct TRun {
  QStringList columnKeys;
  QList<QVector<QVariant>> rows;
  QString text;
};

class ComposedOnEngines : public ::testing::TestWithParam<TEngineCase> {
 protected:
  void SetUp() override {
    const TEngineCase c = GetParam();
    dbs_ = std::make_unique<TDBStruct>();
    dbs_->SetDriverName(QString::fromLatin1(c.driver));
    TParams& p = dbs_->Params();
    if (c.engine == TEngineKind::SQLite) {
      // The SQLite file lives in the per-test temporary directory, so each test starts from an
      // empty database.
      p.setValue("PATH", dir_.path() + "/demo.sqlite");
    } else {
      const TestEngine e = c.engine == TEngineKind::PostgreSQL ? TestEngine::PostgreSQL
                           : c.engine == TEngineKind::MariaDB  ? TestEngine::MariaDB
                                                               : TestEngine::Firebird;
      // Declares facts with the engine's host, port, database, user and password for the branches
      // below.
      STRANDIX_REQUIRE_ENGINE(e, facts);
      if (c.engine == TEngineKind::Firebird) {
        // Firebird takes its database as the server name and gets no password here.
        p.setValue("SERVER NAME", facts.database);
        p.setValue("USER NAME", facts.user);
      } else {
        // Host and port are joined with a colon into one server name.
        p.setValue("SERVER NAME", QStringLiteral("%1:%2").arg(facts.host).arg(facts.port));
        p.setValue("DATABASE NAME", facts.database);
        p.setValue("USER NAME", facts.user);
        p.setValue("PASSWORD", facts.password);
      }
    }
    // Connect the database only: the structure is read here, not cached.
    dbs_->TDatabase::SetConnected(true);
    // The demo must be loaded before ReadStructure, or the structure would list no demo tables.
    LoadDemoDatabase(dbs_->Connection(), QString::fromLatin1(c.driver));
    dbs_->SetTables(dbs_->ReadStructure());
    // Link keys are marked on the tables just set, so this call must follow SetTables.
    dbs_->MarkLinkKeys();
  }

  // The demo's names are written unquoted, so each engine keeps them in its
  // own case (PostgreSQL lower, Firebird upper); the structure finds a
  // table by the engine's spelling.
  QString Listed(const QString& table) const {
    // When no table matches in any case, the name is returned unchanged and later lookups fail on
    // it.
    for (const TDepTableNode* t = dbs_->Tables(); t; t = t->Next)
      if (t->TableName.compare(table, Qt::CaseInsensitive) == 0) return t->TableName;
    return table;
  }

  // A negative maxRows fetches every row; otherwise fetching stops once that many rows are kept.
  TRun Run(const QString& dialect, const QString& demoTable, quint8 depth, bool outer,
           int maxRows) {
    const QString table = Listed(demoTable);
    TTreeBuildSettings b;
    b.MaxPassInDepth = depth;
    TTreeBuilder builder(*dbs_, b);
    builder.Reset();
    TOwnedTree root = builder.BuildTableTree(table);
    TCompositionState state;
    TComposeSettings s;
    s.Dialect = TDialect(dialect);
    s.TableName = table;
    s.OuterJoin = outer;
    TSelectComposer composer(state, s, *dbs_);
    composer.BuildKeyFields();
    // Key fields are built before the text is composed from the tree.
    composer.ComposeSQL(ComposeTreeFromNodes(root.get()));
    // Composition can write a default order into the table's saved order; clearing it keeps each
    // later Run on the same table independent of earlier ones.
    dbs_->FindTable(table)->OrderFields.clear();
    TRun run;
    // SentText is the text actually sent, including any order by clause.
    run.text = state.SentText();
    run.columnKeys = state.ColumnKeys;
    // MariaDB's optimizer tries every join order by default: the dozens of
    // tables of ORDERS at depth 3 take it minutes to plan. Bounded search
    // plans them at once; the composed text itself is run unchanged.
    const QString prefix = GetParam().engine == TEngineKind::MariaDB
                               ? QStringLiteral("SET STATEMENT optimizer_search_depth=0 FOR ")
                               : QString();
    std::unique_ptr<TCursor> cursor = dbs_->OpenCursor(prefix + run.text);
    // Each composed column must have exactly one column key, or Column would pick wrong indexes.
    EXPECT_EQ(cursor->columns().size(), state.ColumnKeys.size()) << run.text.toStdString();
    QVector<QVariant> row;
    while ((maxRows < 0 || run.rows.size() < maxRows) && cursor->fetch(row)) run.rows.append(row);
    cursor->close();
    return run;
  }

  QList<QVector<QVariant>> HandWritten(const QString& sql) {
    QList<QVector<QVariant>> rows;
    std::unique_ptr<TCursor> cursor = dbs_->OpenCursor(sql);
    QVector<QVariant> row;
    while (cursor->fetch(row)) rows.append(row);
    return rows;
  }

  // The alias of the master reached from the table's root through the
  // given steps, each a key without its alias: "CUSTOMER (cust_no)".
  QString AliasByPath(const QString& demoTable, quint8 depth, const QStringList& steps) {
    const QString table = Listed(demoTable);
    TTreeBuildSettings b;
    b.MaxPassInDepth = depth;
    TTreeBuilder builder(*dbs_, b);
    builder.Reset();
    TOwnedTree root = builder.BuildTableTree(table);
    TTVNode* node = root.get();
    for (const QString& step : steps) {
      TTVNode* found = nullptr;
      // Only master children qualify, compared by the part of the internal name after " : ",
      // ignoring case.
      for (TTVNode* c = node ? node->FirstChild : nullptr; c && !found; c = c->Next)
        if (IsMasterState(c->StateIndex) &&
            TextAfter(c->InternalName, " : ").compare(step, Qt::CaseInsensitive) == 0)
          found = c;
      // A missing step leaves node null, every later step is skipped, and the empty alias fails
      // the expectation below.
      node = found;
    }
    const QString alias = node ? AliasOfKey(node->InternalName) : QString();
    EXPECT_FALSE(alias.isEmpty()) << steps.join('/').toStdString();
    return alias;
  }

  int Count(const QString& table) {
    // Reads the single value of the first row; an error in the statement surfaces as an exception
    // to the caller.
    return HandWritten(QStringLiteral("select count(*) from ") + table)[0][0].toInt();
  }

  // The column of a master reached by the given keys, e.g. "CUSTOMER (cust_no)".
  static int Column(const TRun& run, const QString& alias, const QString& field) {
    // The alias must match exactly while the field ignores case, since engines store the demo
    // names in different cases.
    for (int i = 0; i < run.columnKeys.size(); ++i)
      if (AliasOfColumn(run.columnKeys[i]) == alias &&
          FieldOfColumn(run.columnKeys[i]).compare(field, Qt::CaseInsensitive) == 0)
        return i;
    // A missing column records a failure and falls back to column 0 so the test keeps running.
    ADD_FAILURE() << "no column " << alias.toStdString() << "." << field.toStdString();
    return 0;
  }

  static QList<QStringList> Project(const TRun& run, const QList<int>& columns) {
    QList<QStringList> out;
    for (const auto& r : run.rows) {
      QStringList l;
      // Nulls are written as "<null>" so that a null and an empty string never compare equal.
      for (int c : columns) l << (r[c].isNull() ? QStringLiteral("<null>") : r[c].toString());
      out << l;
    }
    return out;
  }
  // Projects every column of hand-written rows, in the query's own column order.
  static QList<QStringList> Project(const QList<QVector<QVariant>>& rows) {
    QList<QStringList> out;
    for (const auto& r : rows) {
      QStringList l;
      for (const QVariant& v : r) l << (v.isNull() ? QStringLiteral("<null>") : v.toString());
      out << l;
    }
    return out;
  }

  // Declared before dbs_, so dbs_ and its connection are destroyed before the directory holding
  // the SQLite file is removed.
  QTemporaryDir dir_;
  std::unique_ptr<TDBStruct> dbs_;
};

TEST_P(ComposedOnEngines, EveryDemoTableAtDepthsZeroToThree) {
  for (const QString& dialect : DialectsOf(GetParam())) {
    for (const QString& table : DemoTableNames()) {
      int base = 0;
      try {
        // A table whose count fails is reported and skipped for all depths and join kinds.
        base = Count(table);
      } catch (const std::exception& e) {
        ADD_FAILURE() << table.toStdString() << ": " << e.what();
        continue;
      }
      for (quint8 depth = 0; depth <= 3; ++depth) {
        for (bool outer : {true, false}) {
          SCOPED_TRACE((dialect + " " + table + " depth " + QString::number(depth) +
                        (outer ? " outer" : " inner"))
                           .toStdString());
          try {
            // Outer joins keep every row of the table; inner joins never add any.
            const bool joinsOuter = outer && dialect != QLatin1String("SYBASE");
            // Inner runs fetch at most one row; outer runs fetch all rows so their count can be
            // checked.
            const TRun run = Run(dialect, table, depth, outer, joinsOuter ? -1 : 1);
            if (joinsOuter) {
              EXPECT_EQ(run.rows.size(), base) << run.text.toStdString();
            }
          } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
          }
        }
      }
    }
  }
}

// ORDERS at depth 1: CUSTOMER -> REGION -> COUNTRY, and EMPLOYEE twice
// (sales rep, packer), each with its DEPARTMENT.
TEST_P(ComposedOnEngines, OrdersWithItsMastersMatchAHandWrittenJoin) {
  for (const QString& dialect : DialectsOf(GetParam())) {
    for (bool outer : {true, false}) {
      SCOPED_TRACE((dialect + (outer ? " outer" : " inner")).toStdString());
      const bool joinsOuter = outer && dialect != QLatin1String("SYBASE");
      // The hand-written join uses the same join kind as the composed one, so both keep or drop
      // the same orders.
      const QString j = joinsOuter ? QStringLiteral(" left join ") : QStringLiteral(" join ");
      const QString hand =
          "select o.ORDER_NO, c.NAME, r.NAME, co.NAME, s.LAST_NAME, sd.NAME, p.LAST_NAME, pd.NAME "
          "from ORDERS o" +
          j + "CUSTOMER c on o.CUST_NO=c.CUST_NO" + j + "REGION r on c.REGION_ID=r.REGION_ID" + j +
          "COUNTRY co on r.COUNTRY_CODE=co.COUNTRY_CODE" + j +
          "EMPLOYEE s on o.SALES_REP_NO=s.EMP_NO" + j + "DEPARTMENT sd on s.DEPT_NO=sd.DEPT_NO" +
          j + "EMPLOYEE p on o.PACKED_BY_NO=p.EMP_NO" + j +
          "DEPARTMENT pd on p.DEPT_NO=pd.DEPT_NO order by o.ORDER_NO";
      const TRun run = Run(dialect, "ORDERS", 1, outer, -1);
      const QString sales = "EMPLOYEE (sales_rep_no)", packer = "EMPLOYEE (packed_by_no)";
      const QString dept = "DEPARTMENT (dept_no)", customer = "CUSTOMER (cust_no)";
      // The root table always takes alias t1; each master's alias comes from walking the tree by
      // its link keys.
      const QList<int> columns{
          Column(run, "t1", "ORDER_NO"),
          Column(run, AliasByPath("ORDERS", 1, {customer}), "NAME"),
          Column(run, AliasByPath("ORDERS", 1, {customer, "REGION (region_id)"}), "NAME"),
          Column(
              run,
              AliasByPath("ORDERS", 1, {customer, "REGION (region_id)", "COUNTRY (country_code)"}),
              "NAME"),
          Column(run, AliasByPath("ORDERS", 1, {sales}), "LAST_NAME"),
          Column(run, AliasByPath("ORDERS", 1, {sales, dept}), "NAME"),
          Column(run, AliasByPath("ORDERS", 1, {packer}), "LAST_NAME"),
          Column(run, AliasByPath("ORDERS", 1, {packer, dept}), "NAME")};
      const auto expected = Project(HandWritten(hand));
      // More than 100 rows ensures the comparison is not won by two empty results.
      EXPECT_GT(expected.size(), 100);
      // The comparison is row by row, so it holds only while the composed text sorts by ORDER_NO
      // like the hand-written query.
      EXPECT_EQ(Project(run, columns), expected) << run.text.toStdString();
    }
  }
}

// ITEMS: a two-field link to PARTS, then VENDORS -> COUNTRY.
TEST_P(ComposedOnEngines, ItemsWithATwoFieldLinkMatchAHandWrittenJoin) {
  // Only the engine's own dialect is run here, with outer joins.
  const QString dialect = QString::fromLatin1(GetParam().driver);
  const QString hand =
      "select i.ORDER_NO, i.ITEM_NO, pa.DESCRIPTION, v.NAME, co.NAME from ITEMS i "
      "left join PARTS pa on i.VENDOR_NO=pa.VENDOR_NO and i.PART_CODE=pa.PART_CODE "
      "left join VENDORS v on pa.VENDOR_NO=v.VENDOR_NO "
      "left join COUNTRY co on v.COUNTRY_CODE=co.COUNTRY_CODE order by i.ORDER_NO, i.ITEM_NO";
  const TRun run = Run(dialect, "ITEMS", 1, true, -1);
  // The row-by-row comparison below needs the composed text to sort its rows.
  EXPECT_TRUE(run.text.contains(" order by ")) << run.text.toStdString();
  const QString parts = "PARTS (vendor_no, part_code)", vendors = "VENDORS (vendor_no)";
  // COUNTRY is reached from ITEMS through PARTS and then VENDORS.
  const QString country = AliasByPath("ITEMS", 1, {parts, vendors, "COUNTRY (country_code)"});
  const QList<int> columns{Column(run, "t1", "ORDER_NO"), Column(run, "t1", "ITEM_NO"),
                           Column(run, AliasByPath("ITEMS", 1, {parts}), "DESCRIPTION"),
                           Column(run, AliasByPath("ITEMS", 1, {parts, vendors}), "NAME"),
                           Column(run, country, "NAME")};
  EXPECT_EQ(Project(run, columns), Project(HandWritten(hand))) << run.text.toStdString();
}

// The driver strings double as dialect names; SQLite runs the STANDARD dialect.
INSTANTIATE_TEST_SUITE_P(Engines, ComposedOnEngines,
                         ::testing::Values(TEngineCase{TEngineKind::SQLite, "STANDARD"},
                                           TEngineCase{TEngineKind::PostgreSQL, "POSTGRESQL"},
                                           TEngineCase{TEngineKind::MariaDB, "MYSQL"},
                                           TEngineCase{TEngineKind::Firebird, "INTRBASE"}),
                         CaseName);

}  // namespace
}  // namespace strandix::testing
