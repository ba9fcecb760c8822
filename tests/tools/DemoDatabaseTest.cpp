// The demo loader on the four engines: every table with all its rows and
// the same columns, values that survive the trip (text with accents, memos,
// pictures, exact decimals, timestamps), repeated loads, and the load modes.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "tests/tools/DemoTargets.h"
#include "tools/demo-db/DemoData.h"
#include "tools/demo-db/DemoDatabase.h"
#include "tools/demo-db/DemoSchema.h"

namespace strandix::testing {
namespace {

using demodb::DemoData;
using demodb::TDemoTable;

// Returns the first column of the first row, or an invalid QVariant when there is no row; a
// failing statement is recorded as a test failure with the driver's message and also gives the
// invalid value. High precision keeps exact decimals from being turned into doubles.
QVariant QueryValue(QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.setNumericalPrecisionPolicy(QSql::HighPrecision);
  EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  if (!q.next()) return QVariant();
  return q.value(0);
}

// Memos arrive as bytes from some drivers (Firebird's text BLOB).
QString AsText(const QVariant& v) {
  // Bytes are read as UTF-8, so accented memo text compares equal to the generated string.
  return v.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray())
                                                    : v.toString();
}

// A QDateTime is cut to whole seconds to match the generated value's text; any other value is
// compared as its string form.
QString AsTimestampText(const QVariant& v) {
  if (v.metaType().id() == QMetaType::QDateTime)
    return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return v.toString();
}

// Row is zero-based and the column is found by name; the table must be one DemoData knows, since
// the pointer is used directly.
QVariant GeneratedValue(const QString& table, int row, const QString& column) {
  const TDemoTable* t = DemoData().find(table);
  return t->rows.at(row).at(t->columns.indexOf(column));
}

// Each load test runs once per engine; tag makes a name per engine and test for
// STRANDIX_DEMO_PLACE, and driver gives the alias driver name the loader expects.
class DemoLoadTest : public ::testing::TestWithParam<DemoEngine> {
 protected:
  QString tag(const char* test) const {
    return QStringLiteral("%1_%2").arg(QLatin1String(DemoEngineName(GetParam())),
                                       QLatin1String(test));
  }
  QString driver() const { return QLatin1String(DemoDriverName(GetParam())); }
};

TEST_P(DemoLoadTest, FillsEveryTableWithItsColumnsAndRows) {
  STRANDIX_DEMO_PLACE(GetParam(), tag("fills"), place);
  const auto result = LoadDemoDatabase(place.db(), driver(), TDemoLoadMode::Replace);
  EXPECT_TRUE(result.loaded);
  ASSERT_EQ(result.rowCounts.size(), DemoTableNames().size());
  for (const TDemoTable& t : DemoData().tables) {
    SCOPED_TRACE(t.name.toStdString());
    EXPECT_EQ(QueryValue(place.db(), "SELECT COUNT(*) FROM " + t.name).toInt(), t.rows.size());
    QSqlQuery q(place.db());
    // A query with an always-false condition returns no rows but still gives the record's field
    // names in table order.
    ASSERT_TRUE(q.exec("SELECT * FROM " + t.name + " WHERE 1 = 0"));
    QStringList columns;
    for (int i = 0; i < q.record().count(); ++i) columns << q.record().fieldName(i).toUpper();
    EXPECT_EQ(columns, t.columns);  // same order on every engine
  }
  // Lower bounds on the generated data itself, so the load handles thousands of rows.
  EXPECT_GT(DemoRowCount("ORDERS"), 2000);
  EXPECT_GT(DemoRowCount("ITEMS"), 5000);
}

TEST_P(DemoLoadTest, ValuesSurviveTheTrip) {
  STRANDIX_DEMO_PLACE(GetParam(), tag("values"), place);
  LoadDemoDatabase(place.db(), driver(), TDemoLoadMode::Replace);
  QSqlDatabase& db = place.db();

  // Accented text read back unchanged shows the connection keeps UTF-8 on this engine.
  EXPECT_EQ(QueryValue(db, "SELECT NAME FROM REGION WHERE REGION_ID = 2").toString(),
            QStringLiteral("Provence-Alpes-Côte d'Azur"));
  EXPECT_EQ(AsText(QueryValue(db, "SELECT NOTES FROM CUSTOMER WHERE CUST_NO = 1")),
            GeneratedValue("CUSTOMER", 0, "NOTES").toString());
  EXPECT_EQ(QueryValue(db, "SELECT PHOTO FROM EMPLOYEE WHERE EMP_NO = 1").toByteArray(),
            GeneratedValue("EMPLOYEE", 0, "PHOTO").toByteArray());
  // PARTS is selected by vendor and part code, so the first row's code is taken from the generated
  // data.
  const QString code = GeneratedValue("PARTS", 0, "PART_CODE").toString();
  const QByteArray picture =
      QueryValue(db, "SELECT PICTURE FROM PARTS WHERE VENDOR_NO = 1 AND PART_CODE = '" + code + "'")
          .toByteArray();
  EXPECT_EQ(picture, GeneratedValue("PARTS", 0, "PICTURE").toByteArray());
  // The stored picture must still start with the PNG signature, so no driver altered the bytes.
  EXPECT_TRUE(picture.startsWith("\x89PNG"));
  EXPECT_EQ(AsTimestampText(QueryValue(db, "SELECT SHIPPED_AT FROM ORDERS WHERE ORDER_NO = 1002")),
            GeneratedValue("ORDERS", 1, "SHIPPED_AT").toDateTime().toString("yyyy-MM-dd HH:mm:ss"));

  // Sums are compared as integers: prices become whole cents by rounding, e.g. a price text of
  // 12.34 gives 1234, so float noise from any engine cannot break the check.
  qint64 qty = 0, priceCents = 0;
  for (const auto& row : DemoData().find("ITEMS")->rows) qty += row.at(4).toInt();
  for (const auto& row : DemoData().find("PARTS")->rows)
    priceCents += qRound64(row.at(3).toString().toDouble() * 100);
  EXPECT_EQ(QueryValue(db, "SELECT SUM(QTY) FROM ITEMS").toLongLong(), qty);
  EXPECT_EQ(qRound64(QueryValue(db, "SELECT SUM(LIST_PRICE) FROM PARTS").toDouble() * 100),
            priceCents);
  // The department heads are set after EMPLOYEE is in: one stays empty.
  EXPECT_EQ(QueryValue(db, "SELECT COUNT(*) FROM DEPARTMENT WHERE HEAD_EMP_NO IS NULL").toInt(), 1);
  // Exactly one employee has no manager after the load.
  EXPECT_EQ(QueryValue(db, "SELECT COUNT(*) FROM EMPLOYEE WHERE MANAGER_NO IS NULL").toInt(), 1);

  if (GetParam() == DemoEngine::SQLite) {
    // SQLite checks no reference while loading: check them all now.
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("PRAGMA foreign_key_check"));
    EXPECT_FALSE(q.next()) << "row of " << q.value(0).toString().toStdString()
                           << " references a missing " << q.value(2).toString().toStdString();
  }
}

// After two Replace loads each table must hold its generated rows once, and an order inserted
// without ORDER_NO must get the key right after the highest loaded one, so the engine's key
// counter was moved past the loaded keys.
TEST_P(DemoLoadTest, ReplacingTwiceLoadsAgainAndKeepsTheKeyCounterAhead) {
  STRANDIX_DEMO_PLACE(GetParam(), tag("twice"), place);
  QSqlDatabase& db = place.db();
  LoadDemoDatabase(db, driver(), TDemoLoadMode::Replace);
  const auto second = LoadDemoDatabase(db, driver(), TDemoLoadMode::Replace);
  EXPECT_TRUE(second.loaded);
  for (const QString& table : DemoTableNames())
    EXPECT_EQ(QueryValue(db, "SELECT COUNT(*) FROM " + table).toInt(), DemoRowCount(table))
        << table.toStdString();

  const int lastKey = QueryValue(db, "SELECT MAX(ORDER_NO) FROM ORDERS").toInt();
  QSqlQuery insert(db);
  ASSERT_TRUE(insert.prepare("INSERT INTO ORDERS (CUST_NO, ORDER_DATE, PAID) VALUES (1, ?, ?)"));
  // SQLite is given the date as text, the other engines a QDate.
  insert.addBindValue(GetParam() == DemoEngine::SQLite ? QVariant("2025-01-02")
                                                       : QVariant(QDate(2025, 1, 2)));
  insert.addBindValue(true);
  ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
  EXPECT_EQ(QueryValue(db, "SELECT MAX(ORDER_NO) FROM ORDERS").toInt(), lastKey + 1);
}

// Each instance is named after its engine, e.g. SQLite or Firebird.
INSTANTIATE_TEST_SUITE_P(Engines, DemoLoadTest,
                         ::testing::Values(DemoEngine::SQLite, DemoEngine::PostgreSQL,
                                           DemoEngine::MariaDB, DemoEngine::Firebird),
                         [](const auto& info) { return std::string(DemoEngineName(info.param)); });

// In the default mode a load runs only when the demo is not intact: an empty file is loaded, an
// intact one is left alone, and removing some rows is enough for a full reload.
TEST(DemoLoadModes, IfMissingLoadsOnlyWhatIsMissingOrIncomplete) {
  STRANDIX_DEMO_PLACE(DemoEngine::SQLite, "modes", place);
  QSqlDatabase& db = place.db();
  EXPECT_FALSE(DemoDatabaseIntact(db, "STANDARD"));
  EXPECT_TRUE(LoadDemoDatabase(db, "STANDARD").loaded);
  EXPECT_TRUE(DemoDatabaseIntact(db, "STANDARD"));
  EXPECT_FALSE(LoadDemoDatabase(db, "STANDARD").loaded);

  QSqlQuery(db).exec("DELETE FROM EVENT_LOG WHERE EMP_NO = 1");
  EXPECT_FALSE(DemoDatabaseIntact(db, "STANDARD"));
  EXPECT_TRUE(LoadDemoDatabase(db, "STANDARD").loaded);
  EXPECT_EQ(QueryValue(db, "SELECT COUNT(*) FROM EVENT_LOG").toInt(), DemoRowCount("EVENT_LOG"));
}

// CreateNew refuses when any demo table name already exists, even with other columns, and the
// message names the table and points at --replace.
TEST(DemoLoadModes, CreateNewRefusesADatabaseThatHasDemoTables) {
  STRANDIX_DEMO_PLACE(DemoEngine::SQLite, "createnew", place);
  QSqlQuery(place.db()).exec("CREATE TABLE COUNTRY (X INTEGER)");
  try {
    LoadDemoDatabase(place.db(), "STANDARD", TDemoLoadMode::CreateNew);
    FAIL() << "loaded over an existing table";
  } catch (const EDemoDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains("COUNTRY")) << e.what();
    EXPECT_TRUE(e.Message().contains("--replace")) << e.what();
  }
  // Nothing was touched.
  EXPECT_EQ(QueryValue(place.db(), "SELECT COUNT(*) FROM COUNTRY").toInt(), 0);
}

// An unknown driver name and a driver name that does not match the connection's Qt driver are both
// refused, and so is a connection that was added but never opened.
TEST(DemoLoadModes, RefusesWhatItCannotServe) {
  STRANDIX_DEMO_PLACE(DemoEngine::SQLite, "refuses", place);
  const struct {
    const char* driver;
    const char* message;
  } cases[] = {{"ORACLE", "unknown driver name"}, {"POSTGRESQL", "uses QSQLITE"}};
  for (const auto& c : cases) {
    try {
      LoadDemoDatabase(place.db(), c.driver);
      ADD_FAILURE() << c.driver << " accepted";
    } catch (const EDemoDatabaseError& e) {
      EXPECT_TRUE(e.Message().contains(c.message)) << e.what();
    }
  }
  QSqlDatabase closed = QSqlDatabase::addDatabase("QSQLITE", "demo-closed");
  EXPECT_THROW(LoadDemoDatabase(closed, "STANDARD"), EDemoDatabaseError);
  // The handle is released before removeDatabase, so Qt does not find the connection still in use.
  closed = QSqlDatabase();
  QSqlDatabase::removeDatabase("demo-closed");
}

// The schema source and the generated rows must describe the same tables
// and columns in the same order; a drift would only show on some engine.
TEST(DemoSchemaSource, EveryTableHasGeneratedRowsWithItsColumnsInOrder) {
  // A column line starts with an upper-case name followed by an upper-case type word or a braced
  // placeholder; CONSTRAINT lines match too and are dropped below.
  static const QRegularExpression columnLine(R"(^\s*([A-Z_]+)\s+[A-Z{])",
                                             QRegularExpression::MultilineOption);
  const auto& schema = demodb::DemoSchema();
  ASSERT_EQ(schema.tableNames().size(), DemoData().tables.size());
  for (const auto& st : schema.statements) {
    if (st.kind != demodb::TDemoStatement::Kind::CreateTable) continue;
    QStringList columns;
    // Matching starts after the first opening parenthesis, so the CREATE TABLE line itself is not
    // read as a column.
    auto it = columnLine.globalMatch(st.text.section('(', 1));
    while (it.hasNext()) {
      const QString name = it.next().captured(1);
      if (name != "CONSTRAINT") columns << name;
    }
    const TDemoTable* t = DemoData().find(st.table);
    ASSERT_NE(t, nullptr) << st.table.toStdString();
    EXPECT_EQ(columns, t->columns) << st.table.toStdString();
    // Every generated row must carry one value per column.
    for (const auto& row : t->rows)
      ASSERT_EQ(row.size(), t->columns.size()) << st.table.toStdString();
  }
}

// SQLite gets the DEPARTMENT to EMPLOYEE reference inside CREATE TABLE with no ALTER TABLE at all,
// while Firebird gets exactly one ALTER TABLE for it and no braced placeholder left in any
// statement.
TEST(DemoSchemaSource, SqliteGetsTheCrossReferenceInsideCreateTable) {
  const QStringList sqlite =
      demodb::CreateStatements(demodb::DemoSchema(), demodb::TDemoEngine::SQLite);
  EXPECT_FALSE(sqlite.join('\n').contains("ALTER TABLE"));
  const QString department = sqlite.filter(QRegularExpression("^CREATE TABLE DEPARTMENT")).value(0);
  EXPECT_TRUE(department.contains("FOREIGN KEY (HEAD_EMP_NO) REFERENCES EMPLOYEE"))
      << department.toStdString();
  const QStringList firebird =
      demodb::CreateStatements(demodb::DemoSchema(), demodb::TDemoEngine::Firebird);
  EXPECT_EQ(firebird.filter("ALTER TABLE DEPARTMENT ADD CONSTRAINT").size(), 1);
  EXPECT_FALSE(firebird.join('\n').contains('{'));
}

// A DROP TABLE is refused while parsing; an unknown type placeholder passes parsing and is refused
// only when statements are made for an engine.
TEST(DemoSchemaSource, RejectsWhatTheLoaderCannotPlace) {
  EXPECT_THROW(demodb::ParseDemoSchema("DROP TABLE X;"), EDemoDatabaseError);
  const auto schema = demodb::ParseDemoSchema("CREATE TABLE X (A {NO_SUCH_TYPE});");
  EXPECT_THROW(demodb::CreateStatements(schema, demodb::TDemoEngine::PostgreSQL),
               EDemoDatabaseError);
}

}  // namespace
}  // namespace strandix::testing
