// Names a database someone else made may hold, opened through a view on
// every engine, and through the ODBC drivers of three: each table shows its own rows, a neighbour
// whose name the hostile one spells out keeps its rows, labels stay as the catalogue spells them,
// and masters with such names join.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <memory>

#include "components/browse/TreeViewCheck.h"
#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "platform/data/Field.h"
#include "tests/components/FreshEngineDatabase.h"

namespace strandix::testing {
namespace {

// A blank and a statement of its own; both quote characters and the
// bracket; a keyword; a full stop; " (" behind a neighbour's name; a blank
// in front (Firebird pads names with blanks).
const QStringList kPlainHostile = {
    QStringLiteral("rel_v t1;delete from rel_v--"),
    QStringLiteral("a\"b"),
    QStringLiteral("a`b"),
    QStringLiteral("a]b"),
    QStringLiteral("rel.dot"),
    QStringLiteral("rel_p (x)"),
    QStringLiteral(" lead"),
};
const QString kKeyword = QStringLiteral("select");
const QString kExpression = QStringLiteral("id*0+sleep(3)");
const QString kDottedColumn = QStringLiteral("a.b");
const QString kMaster = QString::fromUtf8("café");
const QString kDetail = QStringLiteral("det\"ail");
const QString kDetailLink = QStringLiteral("ref id");

// Names differing in case only: SQLite reads A..Z without regard to case,
// so its twins differ in a letter beyond ASCII.
QStringList Twins(TDbEngine e) {
  if (e == TDbEngine::SQLite) return {QString::fromUtf8("Äpfel"), QString::fromUtf8("äpfel")};
  return {QStringLiteral("MixedCase"), QStringLiteral("mixedcase")};
}

// PostgreSQL: a schema with a full stop holding a table with one, beside
// the default schema's table of that name.
const QString kSchema = QStringLiteral("sch.x");

class HostileNames : public ::testing::TestWithParam<TDbTarget> {
 protected:
  void SetUp() override {
    const TDbTarget target = GetParam();
    engine_ = target.engine;
    STRANDIX_REQUIRE_DB_TARGET(target, facts);
    qputenv("STRANDIX_REGISTRY", dir_.filePath("registry.sqlite").toLocal8Bit());
    ConnectFreshDatabase(
        target, facts,
        target.odbc ? QStringLiteral("strandix_odbc_names") : QStringLiteral("strandix_names"),
        dir_.path(), dbs_);
    if (HasFatalFailure()) return;
    CreateTables();
    if (HasFatalFailure()) return;
    dbs_.SetTables(dbs_.ReadStructure());
    dbs_.MarkLinkKeys();
    view_.setObjectName(QStringLiteral("Strandix1"));
    view_.SetDBStruct(&dbs_);
  }
  void TearDown() override {
    view_.Close();
    view_.SetDBStruct(nullptr);
    qunsetenv("STRANDIX_REGISTRY");
  }

  QString N(const QString& name) const { return DdlName(engine_, name); }

  // id and val, one row whose val is the table's own name.
  void PlainTable(const QString& name, const QString& schema = QString()) {
    const QString table = schema.isEmpty() ? N(name) : N(schema) + '.' + N(name);
    RunDdl(dbs_, {QStringLiteral("CREATE TABLE %1 (%2 INTEGER NOT NULL PRIMARY KEY, %3 "
                                 "VARCHAR(40))")
                      .arg(table, N("id"), N("val"))});
    InsertRow(dbs_, table, {1, schema.isEmpty() ? name : schema + '.' + name});
  }

  void CreateTables() {
    PlainTable(QStringLiteral("rel_v"));
    InsertRow(dbs_, N("rel_v"), {2, QStringLiteral("rel_v")});
    PlainTable(QStringLiteral("rel_p"));
    for (const QString& name : kPlainHostile + Twins(engine_)) PlainTable(name);
    RunDdl(dbs_, {QStringLiteral("CREATE TABLE %1 (%2 INTEGER NOT NULL PRIMARY KEY, %3 "
                                 "VARCHAR(40), %4 INTEGER, %5 INTEGER)")
                      .arg(N(kKeyword), N("id"), N("val"), N(kExpression), N(kDottedColumn))});
    InsertRow(dbs_, N(kKeyword), {1, kKeyword, 42, 7});
    PlainTable(kMaster);
    RunDdl(dbs_, {QStringLiteral("CREATE TABLE %1 (%2 INTEGER NOT NULL PRIMARY KEY, %3 INTEGER "
                                 "REFERENCES %4 (%2), %5 VARCHAR(40))")
                      .arg(N(kDetail), N("id"), N(kDetailLink), N(kMaster), N("val"))});
    InsertRow(dbs_, N(kDetail), {1, 1, kDetail});
    if (engine_ == TDbEngine::PostgreSQL) {
      RunDdl(dbs_, {QStringLiteral("CREATE SCHEMA ") + N(kSchema)});
      PlainTable(QStringLiteral("rel.dot"), kSchema);
    }
  }

  // The values of one column of the open view, by its key.
  QStringList Column(const QString& key) {
    const int at = int(view_.ColumnKeys().indexOf(key));
    EXPECT_GE(at, 0) << key.toStdString() << " not in "
                     << view_.ColumnKeys().join(',').toStdString();
    QStringList values;
    if (at < 0) return values;
    for (view_.First(); !view_.Eof(); view_.Next()) values << view_.Fields(at)->AsString();
    return values;
  }

  QStringList OpenAndRead(const QString& table, const QString& key = QStringLiteral("t1.val")) {
    view_.Close();
    view_.SetTableName(table);
    try {
      view_.Open();
    } catch (const std::exception& e) {
      ADD_FAILURE() << table.toStdString() << ": " << e.what();
      return {};
    }
    return Column(key);
  }

  TDbEngine engine_ = TDbEngine::SQLite;
  QTemporaryDir dir_;
  TDBStruct dbs_;
  TStrandix view_;
};

TEST_P(HostileNames, EachTableShowsItsOwnRowsAndLeavesItsNeighboursAlone) {
  QStringList tables = kPlainHostile + Twins(engine_);
  tables << kKeyword << kMaster;
  for (const QString& table : tables) {
    EXPECT_EQ(OpenAndRead(table), QStringList{table}) << table.toStdString();
    // The label is the catalogue's spelling, unquoted.
    ASSERT_GT(view_.TreeControl()->topLevelItemCount(), 0);
    EXPECT_EQ(view_.TreeControl()->topLevelItem(0)->text(0), "t1 : " + table.toUpper());
  }
  // A column whose name reads as an expression is one column with its value.
  OpenAndRead(kKeyword);
  EXPECT_EQ(Column("t1." + kExpression), QStringList{"42"});
  EXPECT_EQ(Column("t1." + kDottedColumn), QStringList{"7"});

  // The neighbours, read the same way, still hold every row.
  EXPECT_EQ(OpenAndRead("rel_v"), (QStringList{"rel_v", "rel_v"}));
  EXPECT_EQ(OpenAndRead("rel_p"), QStringList{"rel_p"});
}

TEST_P(HostileNames, MastersWithSuchNamesJoin) {
  EXPECT_EQ(OpenAndRead(kDetail), QStringList{kDetail});
  EXPECT_EQ(Column("t2.val"), QStringList{kMaster});
  EXPECT_EQ(Column("t1." + kDetailLink), QStringList{"1"});
  // The master's node stands for its table, whatever its key's upper case.
  const TTVNode* master = dbs_.FindTable(kDetail)->Tree->FirstChild->Next;
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->Table, dbs_.FindTable(kMaster));
  EXPECT_EQ(master->InternalName, "t2 : " + kMaster.toUpper() + " (" + kDetailLink + ")");
}

// Schemas are PostgreSQL's.
class HostileSchemaNames : public HostileNames {};

TEST_P(HostileSchemaNames, SchemaPartAndTheTablesOwnFullStopAreTwoThings) {
  const QString qualified = kSchema + ".rel.dot";
  EXPECT_EQ(dbs_.FindTable(qualified)->Schema, kSchema);
  EXPECT_TRUE(dbs_.FindTable("rel.dot")->Schema.isEmpty());
  EXPECT_EQ(OpenAndRead(qualified), QStringList{qualified});
  EXPECT_EQ(OpenAndRead("rel.dot"), QStringList{"rel.dot"});
}

INSTANTIATE_TEST_SUITE_P(Engines, HostileNames, EveryDbTarget(), DbTargetCaseName);
INSTANTIATE_TEST_SUITE_P(Engines, HostileSchemaNames,
                         ::testing::Values(TDbTarget{TDbEngine::PostgreSQL},
                                           TDbTarget{TDbEngine::PostgreSQL, true}),
                         DbTargetCaseName);

}  // namespace
}  // namespace strandix::testing
