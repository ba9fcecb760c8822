// AsString and AsVariant of every value kind on every engine: the text read
// from a row must be the text that is written back as a literal.
#include <QDate>

#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/engine/catalogue/FieldTypes.h"
#include "tests/data/DataFixture.h"

namespace strandix::testing {
namespace {

// One column of the single dvalues row and the text its field must show. An empty text stands for
// NULL, because the test also expects IsNull exactly when this text is empty, so no case can
// expect a non-null empty string.
struct TValueCase {
  const char* column;
  const char* text;  // expected AsString
};

struct TEngineValues {
  QStringList setup;  // creates and fills table dvalues (one row) and dvalues_null
  std::vector<TValueCase> cases;
};

// Returns the setup SQL and the expected texts for engine e. Each engine gets the column types it
// has, so the value kinds differ by engine. The id column gives the table a primary key.
TEngineValues ValuesOf(DataEngine e) {
  switch (e) {
    // SQLite keeps two timestamp columns, ts with a space and tsi with a T. Both must read back
    // exactly as inserted, so the text a literal is written from matches the stored text.
    case DataEngine::SQLite:
      return {{"CREATE TABLE dvalues (id INTEGER PRIMARY KEY, d DATE, tm TIME, ts TIMESTAMP, "
               "tsi TIMESTAMP, b BOOLEAN, bf BOOLEAN, n NUMERIC(10,2), c CHAR(5), v VARCHAR(10), "
               "m MEMO, nul VARCHAR(5))",
               "INSERT INTO dvalues VALUES (1, '2024-01-02', '10:30:00', '2024-01-02 10:30:00', "
               "'2024-01-02T10:30:00', 1, 0, 12.25, 'ab', 'x  y', 'héllo wörld', NULL)"},
              {{"d", "2024-01-02"},
               {"tm", "10:30:00"},
               {"ts", "2024-01-02 10:30:00"},
               {"tsi", "2024-01-02T10:30:00"},  // as stored: a literal must find it
               {"b", "True"},
               {"bf", "False"},
               {"n", "12.25"},
               {"c", "ab"},
               {"v", "x  y"},
               {"m", "héllo wörld"},
               {"nul", ""}}};
    // PostgreSQL adds a wide numeric and money, with a negative money value. -3.5 must read as
    // "-3.50", and 12.50 in numeric(10,2) keeps its trailing zero. The text column holds non-ASCII
    // text.
    case DataEngine::PostgreSQL:
      return {{"CREATE TABLE dvalues (id integer PRIMARY KEY, d date, tm time, ts timestamp, "
               "b boolean, bf boolean, n numeric(10,2), big numeric(30,10), mo money, "
               "mneg money, c char(5), v varchar(10), t text, nul varchar(5))",
               "INSERT INTO dvalues VALUES (1, '2024-01-02', '10:30:00', '2024-01-02 10:30:00', "
               "true, false, 12.50, 12345678901234567890.0123456789, 12345.67, -3.5, 'ab', "
               "'x  y', 'héllo wörld', NULL)"},
              {{"d", "2024-01-02"},
               {"tm", "10:30:00"},
               {"ts", "2024-01-02 10:30:00"},
               {"b", "True"},
               {"bf", "False"},
               {"n", "12.50"},
               {"big", "12345678901234567890.0123456789"},
               {"mo", "12345.67"},
               {"mneg", "-3.50"},
               {"c", "ab"},
               {"v", "x  y"},
               {"t", "héllo wörld"},
               {"nul", ""}}};
    // MariaDB adds a tinyint and two utf8mb4_bin columns, whose values must still read as text
    // with their non-ASCII letters intact. The table is created with the utf8mb4 charset.
    case DataEngine::MariaDB:
      return {{"CREATE TABLE dvalues (id int PRIMARY KEY, d date, tm time, ts datetime, "
               "b boolean, bf boolean, ti tinyint, n decimal(10,2), c char(5), v varchar(10), "
               "vb varchar(20) COLLATE utf8mb4_bin, tx text COLLATE utf8mb4_bin, "
               "nul varchar(5)) DEFAULT CHARSET utf8mb4",
               "INSERT INTO dvalues VALUES (1, '2024-01-02', '10:30:00', '2024-01-02 10:30:00', "
               "true, false, 7, 12.50, 'ab', 'x  y', 'héllo', 'héllo wörld', NULL)"},
              {{"d", "2024-01-02"},
               {"tm", "10:30:00"},
               {"ts", "2024-01-02 10:30:00"},
               {"b", "True"},
               {"bf", "False"},
               {"ti", "7"},
               {"n", "12.50"},
               {"c", "ab"},
               {"v", "x  y"},
               {"vb", "héllo"},
               {"tx", "héllo wörld"},
               {"nul", ""}}};
    // The Firebird expectations name columns in upper case because Firebird folds unquoted
    // identifiers to upper case. FieldByName is given those names as they are stored.
    case DataEngine::Firebird:
      return {{"CREATE TABLE dvalues (id integer NOT NULL PRIMARY KEY, d date, tm time, "
               "ts timestamp, b boolean, bf boolean, n numeric(10,2), c char(5), v varchar(10), "
               "bt blob sub_type text, nul varchar(5))",
               "INSERT INTO dvalues VALUES (1, '2024-01-02', '10:30:00', '2024-01-02 10:30:00', "
               "true, false, 12.25, 'ab', 'x  y', 'héllo wörld', NULL)"},
              {{"D", "2024-01-02"},
               {"TM", "10:30:00"},
               {"TS", "2024-01-02 10:30:00"},
               {"B", "True"},
               {"BF", "False"},
               {"N", "12.25"},
               {"C", "ab"},
               {"V", "x  y"},
               {"BT", "héllo wörld"},
               {"NUL", ""}}};
  }
  // Reached only for a DataEngine value outside the four cases. It yields no setup and no cases.
  return {};
}

class FieldValuesTest : public DataEngineTest {};

// Reads every case through a TTable on the one-row table. AsString must match the expected text,
// IsNull must agree with it, and string or memo fields must carry a QString variant.
TEST_P(FieldValuesTest, AsStringOfEachValueKindThroughATable) {
  DropLater(QStringLiteral("dvalues"));
  const TEngineValues values = ValuesOf(Engine());
  Exec(values.setup);
  TTable table;
  table.SetDatabase(db_.get());
  // The table name goes through the fixture's Name, while the column names in the cases are
  // already spelled for each engine.
  table.SetTableName(Name(QStringLiteral("dvalues")));
  table.Open();
  // The single inserted row must be current before any field is read.
  ASSERT_FALSE(table.IsEmpty());
  for (const TValueCase& c : values.cases) {
    // Adds the column name to every failure message raised inside this iteration.
    SCOPED_TRACE(c.column);
    TField* f = table.FieldByName(QString::fromUtf8(c.column));
    EXPECT_EQ(f->AsString(), QString::fromUtf8(c.text));
    // For example, the "nul" case expects "", so its field must be null. Every other case has
    // non-empty text, so its field must not be null.
    EXPECT_EQ(f->IsNull(), QByteArray(c.text).isEmpty());
    // The variant is text where the driver's shape would mislead: bytes of a
    // text column, padded CHAR, locale money.
    if (f->DataType() == ftString || f->DataType() == ftMemo) {
      // A null field is exempt, since only a non-null value is required to be a QString here.
      EXPECT_TRUE(f->IsNull() || f->AsVariant().metaType().id() == QMetaType::QString);
    }
  }
}

// A plain query has no table definition behind its columns, so field types come from what the
// driver returns. The date column's type therefore differs by engine.
TEST_P(FieldValuesTest, QueryColumnsTakeTheirTypeFromTheValues) {
  DropLater(QStringLiteral("dvalues"));
  Exec(ValuesOf(Engine()).setup);
  TQuery q;
  q.SetDatabase(db_.get());
  // d checks type and text, and nul checks that a NULL read through a query is null and reads as
  // an empty string.
  q.SetSQLText(QStringLiteral("SELECT d, nul FROM dvalues"));
  q.Open();
  TField* d = q.Fields(0);
  EXPECT_EQ(d->AsString(), QStringLiteral("2024-01-02"));
  // SQLite hands dates over as text; the servers as dates.
  EXPECT_EQ(d->DataType(), Engine() == DataEngine::SQLite ? ftString : ftDate);
  EXPECT_TRUE(q.Fields(1)->IsNull());
  // Compares against a default QString, which equals an empty text.
  EXPECT_EQ(q.Fields(1)->AsString(), QString());
}

// Without a table behind the column, the driver's own type tells money and
// CHAR from text.
class PostgresQueryValuesTest : public DataEngineTest {};

// Runs only on PostgreSQL, as its instantiation shows. Money must become ftCurrency with plain
// number text, so "-3.50" has no currency sign. Numeric must become ftBCD and keep its scale of
// two.
TEST_P(PostgresQueryValuesTest, MoneyAndCharReadThroughTheDriversType) {
  DropLater(QStringLiteral("dvalues"));
  Exec(ValuesOf(Engine()).setup);
  TQuery q;
  q.SetDatabase(db_.get());
  q.SetSQLText(QStringLiteral("SELECT mo, mneg, c, v, n FROM dvalues"));
  q.Open();
  EXPECT_EQ(q.Fields(0)->DataType(), ftCurrency);
  EXPECT_EQ(q.Fields(0)->AsString(), QStringLiteral("12345.67"));
  EXPECT_EQ(q.Fields(1)->AsString(), QStringLiteral("-3.50"));
  EXPECT_EQ(q.Fields(2)->AsString(), QStringLiteral("ab"));
  EXPECT_EQ(q.Fields(3)->AsString(), QStringLiteral("x  y"));
  EXPECT_EQ(q.Fields(4)->DataType(), ftBCD);
  EXPECT_EQ(q.Fields(4)->AsString(), QStringLiteral("12.50"));
}

// Runs FieldValuesTest once for each engine in kAllDataEngines, named by DataEngineParamName.
INSTANTIATE_TEST_SUITE_P(Engines, FieldValuesTest, ::testing::ValuesIn(kAllDataEngines),
                         DataEngineParamName);
INSTANTIATE_TEST_SUITE_P(PostgreSQL, PostgresQueryValuesTest,
                         ::testing::Values(DataEngine::PostgreSQL), DataEngineParamName);

}  // namespace
}  // namespace strandix::testing
