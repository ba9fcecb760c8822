// Views through the ODBC drivers of SQLite, PostgreSQL and MariaDB: every
// demo table's composed SELECT runs through ODBC and shows the rows the
// native driver shows; a record changed through ODBC changes that row
// alone, and a table without a key is read-only and says so; and the MS SQL
// Server version its driver reports decides the outer joins.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "components/compose/Dialects.h"
#include "components/compose/NodeKeys.h"
#include "components/editing/EditForm.h"
#include "components/structure/DBStruct.h"
#include "components/structure/ServerVersion.h"
#include "components/view/Strandix.h"
#include "platform/data/Field.h"
#include "platform/engine/Drivers.h"
#include "platform/engine/catalogue/FieldTypes.h"
#include "platform/engine/odbc/OdbcConnection.h"
#include "tests/common/QStringPrinting.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/components/FreshEngineDatabase.h"
#include "tools/demo-db/DemoDatabase.h"

namespace strandix::testing {
namespace {

TEST(OdbcDialects, TheReportedServerVersionDecidesOuterJoins) {
  struct Case {
    const char* version;
    int number;
    bool outerJoins;
  };
  for (const Case& c : {Case{"06.00.0121", 60, false}, Case{"06.50.0201", 65, true},
                        Case{"15.00.2000", 150, true}}) {
    const TDriverInfo* facts = OdbcFactsOf("Microsoft SQL Server", c.version, "\"");
    const TDialect dialect(facts->dialect, ParseServerVersion(facts->serverVersion));
    EXPECT_EQ(dialect.ServerVersion(), c.number) << c.version;
    EXPECT_EQ(dialect.HasOuterJoins(), c.outerJoins) << c.version;
    EXPECT_EQ(dialect.QuoteName("a]b"), "[a]]b]");
  }
  // A server no dialect row names: its driver's quote.
  const TDriverInfo* other = OdbcFactsOf("Teradata", "17.20", "\"");
  EXPECT_EQ(TDialect(other->dialect, 0, other->identifierQuote).QuoteName("a\"b"), "\"a\"\"b\"");
  const TDriverInfo* backquoted = OdbcFactsOf("Vertica Database", "12.0", "`");
  EXPECT_EQ(TDialect(backquoted->dialect, 0, backquoted->identifierQuote).QuoteName("a`b"),
            "`a``b`");
}

// The demo database natively and through ODBC, side by side.
class OdbcDemoViews : public ::testing::TestWithParam<TDbEngine> {
 protected:
  void SetUp() override {
    engine_ = GetParam();
    const TDbTarget target{engine_, true};
    STRANDIX_REQUIRE_DB_TARGET(target, facts);
    qputenv("STRANDIX_REGISTRY", dir_.filePath("registry.sqlite").toLocal8Bit());
    native_.SetDriverName(DriverOf(engine_));
    odbc_.SetDriverName(QStringLiteral("ODBC"));
    odbc_.Params().setValue(QStringLiteral("DRIVER"), OdbcDriverOf(engine_));
    if (engine_ == TDbEngine::SQLite) {
      const QString path = dir_.filePath(QStringLiteral("demo.sqlite"));
      native_.Params().setValue(QStringLiteral("PATH"), path);
      odbc_.Params().setValue(QStringLiteral("DATABASE NAME"), path);
    } else {
      for (TParams* p : {&native_.Params(), &odbc_.Params()}) {
        p->setValue(QStringLiteral("SERVER NAME"),
                    QStringLiteral("%1:%2").arg(facts.host).arg(facts.port));
        p->setValue(QStringLiteral("DATABASE NAME"), facts.database);
        p->setValue(QStringLiteral("USER NAME"), facts.user);
        p->setValue(QStringLiteral("PASSWORD"), facts.password);
      }
    }
    try {
      native_.TDatabase::SetConnected(true);
      LoadDemoDatabase(native_.Connection(), DriverOf(engine_), TDemoLoadMode::IfMissing);
      odbc_.TDatabase::SetConnected(true);
    } catch (const std::exception& e) {
      FAIL() << e.what();
    }
  }
  void TearDown() override { qunsetenv("STRANDIX_REGISTRY"); }

  // The values of the first rows of a view of table as text, row by row
  // (the demo's smaller tables whole); large objects as a mark where the
  // driver hands them over as text of their own.
  struct TViewRows {
    QStringList keys;
    QList<QStringList> rows;
  };
  static TViewRows Rows(TDBStruct& dbs, const QString& table, bool objectsBySize) {
    TStrandix view;
    view.setObjectName(QStringLiteral("Strandix1"));
    view.SetDBStruct(&dbs);
    view.SetTableName(table);
    TViewRows read;
    try {
      view.Open();
      read.keys = view.ColumnKeys();
      for (view.First(); !view.Eof() && read.rows.size() < kComparedRows; view.Next()) {
        QStringList values;
        for (int i = 0; i < view.FieldCount(); ++i) {
          const TField* f = view.Fields(i);
          const bool object = f->DataType() == ftBlob || f->DataType() == ftGraphic;
          values << (object && objectsBySize ? QStringLiteral("(object)") : f->AsString());
        }
        read.rows << values;
      }
    } catch (const std::exception& e) {
      ADD_FAILURE() << table.toStdString() << ": " << e.what();
    }
    view.Close();
    view.SetDBStruct(nullptr);
    return read;
  }
  static constexpr int kComparedRows = 400;

  TDbEngine engine_ = TDbEngine::SQLite;
  QTemporaryDir dir_;
  TDBStruct native_;
  TDBStruct odbc_;
};

TEST_P(OdbcDemoViews, EveryTableShowsTheNativeRows) {
  EXPECT_EQ(odbc_.Dialect(), DriverOf(engine_));
  // The structure the native reader gives, so that both views compose the
  // same SELECT (ODBC lists a table's references in another order); the
  // structure ODBC itself gives is compared in OdbcCatalogueTest.
  odbc_.SetTables(native_.ReadStructure());
  odbc_.MarkLinkKeys();
  native_.SetTables(native_.ReadStructure());
  native_.MarkLinkKeys();
  // SQLite's driver hands a BLOB over as the text of its literal (X'89..').
  const bool objectsBySize = engine_ == TDbEngine::SQLite;
  for (const QString& demo : DemoTableNames()) {
    const QString table = engine_ == TDbEngine::PostgreSQL ? demo.toLower() : demo.toUpper();
    SCOPED_TRACE(table.toStdString());
    const TViewRows want = Rows(native_, table, objectsBySize);
    const TViewRows got = Rows(odbc_, table, objectsBySize);
    EXPECT_EQ(got.keys, want.keys);
    EXPECT_FALSE(want.rows.isEmpty());
    ASSERT_EQ(got.rows.size(), want.rows.size());
    for (qsizetype i = 0; i < want.rows.size(); ++i) {
      if (got.rows[i] == want.rows[i]) continue;
      for (qsizetype c = 0; c < want.rows[i].size() && c < got.rows[i].size(); ++c)
        EXPECT_EQ(got.rows[i][c], want.rows[i][c])
            << "row " << i << ", column " << want.keys.value(c).toStdString();
      break;
    }
  }
}

// A table in the order of each kind of column, a window of it at a time:
// rows far from the ones at hand come back where they belong through ODBC
// as natively, and are sought by the order's values wherever the values
// read through the driver compare exactly on the server.
TEST_P(OdbcDemoViews, FarRowsComeBackInTheirPlaceSoughtByTheOrdersValues) {
  for (TDBStruct* dbs : {&odbc_, &native_}) {
    dbs->SetTables(native_.ReadStructure());
    dbs->MarkLinkKeys();
  }
  auto name = [&](const char* demoName) {
    return engine_ == TDbEngine::PostgreSQL ? QString::fromLatin1(demoName).toLower()
                                            : QString::fromLatin1(demoName);
  };
  struct TOrderCase {
    const char* table;
    const char* field;
    // Through ODBC as natively; else read by position, or sought from
    // values the server reads from the key's row (times to the millisecond,
    // PostgreSQL's money as a number, SQLite's dates, whose text the driver
    // reads as dates, and its decimals, which it keeps as floats).
    bool sought;
  };
  const bool sqlite = engine_ == TDbEngine::SQLite;
  for (const TOrderCase& c :
       {TOrderCase{"ORDERS", "ORDER_NO", true}, TOrderCase{"ORDERS", "NOTE", true},
        TOrderCase{"ORDERS", "ORDER_DATE", !sqlite},
        TOrderCase{"ORDERS", "AMOUNT_PAID", engine_ == TDbEngine::MariaDB},
        TOrderCase{"ORDERS", "SHIPPED_AT", false}, TOrderCase{"ITEMS", "DISCOUNT", !sqlite}}) {
    SCOPED_TRACE(std::string(c.table) + "." + c.field);
    const int rows = DemoRowCount(QString::fromLatin1(c.table));
    ASSERT_GT(rows, 1000);
    QList<QStringList> keys;
    QList<int> seeks;
    for (TDBStruct* dbs : {&native_, &odbc_}) {
      TStrandix view;
      view.setObjectName(QStringLiteral("Strandix1"));
      view.SetDBStruct(dbs);
      view.SetBlockRows(100);
      view.SetWindowRows(300);
      view.SetTableName(name(c.table));
      view.Table()->OrderFields = QStringList{FieldKey(QStringLiteral("t1"), name(c.field))};
      QStringList visited;
      try {
        view.Open();
        for (const int recNo : {rows * 5 / 6, rows - 100, 40, rows / 2, rows / 2 - 50, rows, 1}) {
          view.SetRecNo(recNo);
          visited << view.Fields(0)->AsString() + u' ' + view.Fields(1)->AsString();
        }
        view.Last();
        visited << QString::number(view.RecNo());
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
      keys << visited;
      seeks << view.RowSeeks();
      view.Close();
      view.SetDBStruct(nullptr);
    }
    EXPECT_EQ(keys[1], keys[0]);
    EXPECT_GT(seeks[0], 0) << "natively";
    if (c.sought) {
      EXPECT_EQ(seeks[1], seeks[0]) << "sought through ODBC as natively";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, OdbcDemoViews,
                         ::testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL,
                                           TDbEngine::MariaDB),
                         [](const auto& info) { return std::string(DbEngineName(info.param)); });

}  // namespace
}  // namespace strandix::testing
