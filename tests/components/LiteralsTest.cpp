// Values written as SQL literals: the cases per type, dialect and date
// order, the refusals that keep outside text from changing a statement, and
// literals run through real engines.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "components/editing/Literals.h"
#include "components/shared/FieldTypes.h"
#include "components/shared/StrandixError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/engine/Database.h"
#include "platform/ui/LocaleFacts.h"
#include "tests/common/TestEngines.h"

namespace strandix {
namespace {

struct TLiteralCase {
  int type;
  const char* text;
  const char* dialect;
  int dateOrder;
  const char* literal;
};

const TLiteralCase kLiteralCases[] = {
    // Blanks are null whatever the type; null needs no quotes.
    {ftString, "  ", "ORACLE", 1, "null"},
    {ftString, "", "STANDARD", 1, "null"},
    {ftInteger, " \t ", "INTRBASE", 1, "null"},
    {ftDate, "   ", "STANDARD", 1, "null"},
    {ftString, "\x01 abc \n", "DB2", 0, "'abc'"},
    // Quotes inside text are doubled, so the text cannot end the literal.
    {ftString, "O'Brien", "STANDARD", 1, "'O''Brien'"},
    {ftString, "  O'Brien  ", "INTRBASE", 1, "'O''Brien'"},
    {ftString, "x'); drop table t; --", "STANDARD", 1, "'x''); drop table t; --'"},
    {ftString, "''", "ORACLE", 1, "''''''"},
    // Backslashes: doubled only where the server reads them as escapes.
    {ftString, R"(a\'b)", "MYSQL", 1, R"('a\\''b')"},
    {ftString, R"(a\'b)", "POSTGRESQL", 1, R"('a\''b')"},
    // Other character types are text too (written bare, they would be names).
    {ftFixedChar, "ABC", "INTRBASE", 1, "'ABC'"},
    {ftWideString, "Zoë", "STANDARD", 1, "'Zoë'"},
    {ftMemo, "a long note", "STANDARD", 1, "'a long note'"},
    // Numbers and Booleans stand bare.
    {ftInteger, "42", "STANDARD", 1, "42"},
    {ftFloat, "4.5", "ORACLE", 0, "4.5"},
    {ftBoolean, "True", "INTRBASE", 1, "True"},
    {ftBoolean, "False", "STANDARD", 1, "False"},
    {ftSmallint, "-5", "STANDARD", 1, "-5"},
    {ftCurrency, "+3.25", "STANDARD", 1, "+3.25"},
    {ftFloat, "1.5E-3", "STANDARD", 1, "1.5E-3"},
    {ftFloat, ".5", "STANDARD", 1, ".5"},
    {ftLargeint, " 9007199254740993 ", "STANDARD", 1, "9007199254740993"},
    // Times are quoted in every dialect.
    {ftTime, "10:30:00", "STANDARD", 1, "'10:30:00'"},
    {ftTime, "10:30:00", "INTRBASE", 1, "'10:30:00'"},
    {ftTime, "10:30:00", "ORACLE", 0, "'10:30:00'"},
    {ftTime, "10:30'00", "MSSQL", 0, "'10:30''00'"},
    {ftTime, "10:30:00.5+02", "POSTGRESQL", 1, "'10:30:00.5+02'"},
    // Dates as typed in the dialects that read them so.
    {ftDate, "07/03/1999", "ORACLE", 1, "'07/03/1999'"},
    {ftDateTime, "07/03/1999 14:20", "MSSQL", 1, "'07/03/1999 14:20'"},
    // Any other driver (PostgreSQL, MariaDB): ISO, read in the locale's order.
    {ftDate, "1999-03-07", "POSTGRESQL", 1, "'1999-03-07'"},
    {ftDate, "07/03/1999", "POSTGRESQL", 1, "'1999-03-07'"},
    {ftDateTime, "07/03/1999 14:20", "MYSQL", 1, "'1999-03-07 14:20:00'"},
    {ftDateTime, "3/7/1999 14:20", "SOMETHING", 0, "'1999-03-07 14:20:00'"},
    // INTRBASE: month/day/year, read in the locale's order or in ISO form.
    {ftDate, "07/03/1999", "INTRBASE", 1, "'3/7/1999'"},
    {ftDate, "1999/03/07", "INTRBASE", 2, "'3/7/1999'"},
    {ftDate, "1999-03-07", "INTRBASE", 1, "'3/7/1999'"},
    {ftDate, "07/03/1999", "INTRBASE", 0, "'07/03/1999'"},
    {ftDate, "07.03.1999 10:00", "INTRBASE", 1, "'3/7/1999'"},
    // ... with the time of a timestamp kept.
    {ftDateTime, "07/03/1999 14:20", "INTRBASE", 1, "'3/7/1999 14:20:00'"},
    {ftDateTime, "1999-03-07 14:20:05", "INTRBASE", 2, "'3/7/1999 14:20:05'"},
    {ftDateTime, "07/03/1999", "INTRBASE", 1, "'3/7/1999'"},
    // STANDARD (SQLite): ISO literals, from any order.
    {ftDateTime, "07/03/1999 14:20", "STANDARD", 1, "'1999-03-07 14:20:00'"},
    {ftDate, "07/03/1999", "STANDARD", 1, "'1999-03-07'"},
    {ftDate, "3/7/1999", "STANDARD", 0, "'1999-03-07'"},
    {ftDate, "7.3.1999", "STANDARD", 1, "'1999-03-07'"},
    {ftDate, "1999-03-07", "STANDARD", 0, "'1999-03-07'"},
    // ISO text stands as written: SQLite compares the stored text.
    {ftDate, "1999-03-07 10:00:00", "STANDARD", 1, "'1999-03-07 10:00:00'"},
    {ftDateTime, "1999-03-07", "STANDARD", 1, "'1999-03-07'"},
    {ftDateTime, "1999-03-07T14:20:05", "STANDARD", 0, "'1999-03-07T14:20:05'"},
    {ftDateTime, "1999-03-07 14:20:05.250", "STANDARD", 1, "'1999-03-07 14:20:05.250'"},
    // ... and so does what the servers print that Qt's dates cannot hold.
    {ftDateTime, "9999-12-31 23:59:59.999999", "POSTGRESQL", 1, "'9999-12-31 23:59:59.999999'"},
    {ftDateTime, "2024-01-01 10:00:00.5+05:30", "POSTGRESQL", 1, "'2024-01-01 10:00:00.5+05:30'"},
    {ftDateTime, "0001-01-01 00:00:00+00 BC", "POSTGRESQL", 1, "'0001-01-01 00:00:00+00 BC'"},
    {ftDate, "0044-03-15 BC", "POSTGRESQL", 2, "'0044-03-15 BC'"},
    {ftDate, "-infinity", "POSTGRESQL", 1, "'-infinity'"},
    {ftDate, "10000-01-01", "POSTGRESQL", 1, "'10000-01-01'"},
    {ftDateTime, "0000-00-00 00:00:00", "MYSQL", 1, "'0000-00-00 00:00:00'"},
    // Typed in the locale's order: the fraction of a second as typed.
    {ftDateTime, "07/03/1999 14:20:05.123456", "MYSQL", 1, "'1999-03-07 14:20:05.123456'"},
    // Firebird keeps tenths of milliseconds; a year below 1000 keeps four
    // digits (Firebird reads '1/1/1' as 2001).
    {ftDateTime, "2024-01-02 10:30:00.1234", "INTRBASE", 1, "'1/2/2024 10:30:00.1234'"},
    {ftDateTime, "0099-03-07 00:00:00.0001", "INTRBASE", 1, "'3/7/0099 00:00:00.0001'"},
    {ftDateTime, "2024-01-02 10:30:00.0000", "INTRBASE", 1, "'1/2/2024 10:30:00'"},
    {ftDate, "0001-01-01", "INTRBASE", 2, "'1/1/0001'"},
    {ftDateTime, "3/7/1999 2:20 PM", "STANDARD", 0, "'1999-03-07 14:20:00'"},
    {ftDateTime, "3/7/1999 12:05 am", "STANDARD", 0, "'1999-03-07 00:05:00'"},
    {ftDate, "07/03/99", "STANDARD", 1, "'1999-03-07'"},
    {ftDate, "29/02/2000", "STANDARD", 1, "'2000-02-29'"},
};

TEST(Literals, ValueToSQLCases) {
  for (const TLiteralCase& c : kLiteralCases) {
    SCOPED_TRACE(std::string("type ") + std::to_string(c.type) + " '" + c.text + "' " + c.dialect +
                 " order " + std::to_string(c.dateOrder));
    const QString literal =
        ValueToSQL(c.type, QString::fromUtf8(c.text), TDialect(c.dialect), c.dateOrder);
    EXPECT_EQ(literal.toStdString(), c.literal);
  }
}

TEST(Literals, CurrentLocaleOrderIsUsed) {
  TLocaleFacts dayFirst;
  dayFirst.dateOrder = 1;
  SetLocaleFacts(&dayFirst);
  EXPECT_EQ(ValueToSQL(ftDate, "07/03/1999", TDialect("INTRBASE")), "'3/7/1999'");
  TLocaleFacts monthFirst;
  monthFirst.dateOrder = 0;
  SetLocaleFacts(&monthFirst);
  EXPECT_EQ(ValueToSQL(ftDate, "07/03/1999", TDialect("STANDARD")), "'1999-07-03'");
  SetLocaleFacts(nullptr);
}

// Text that would stand bare must be one number or True/False: anything else
// could change what the statement does.
TEST(Literals, RefusesBareTextThatIsNotOneValue) {
  struct TCase {
    int type;
    const char* text;
    const char* why;
  };
  const TCase cases[] = {
      {ftInteger, "1 OR 1=1", "a blank"},   {ftInteger, "1;DELETE", "a semicolon"},
      {ftInteger, "1,2", "a comma"},        {ftInteger, "(1)", "a parenthesis"},
      {ftInteger, "'1'", "a single quote"}, {ftInteger, "\"ID\"", "a double quote"},
      {ftInteger, "--", "not a number"},    {ftInteger, "1--", "not a number"},
      {ftInteger, "/*", "not a number"},    {ftInteger, "1/**/", "not a number"},
      {ftFloat, "4,5", "a comma"},          {ftFloat, "1e", "not a number"},
      {ftFloat, "NaN", "not a number"},     {ftInteger, "0x10", "not a number"},
      {ftInteger, "ID", "not a number"},    {ftInteger, "NULL", "not a number"},
      {ftBoolean, "Yes", "not a number"},   {ftBoolean, "True\tOR", "a blank"},
      {ftAutoInc, "1\nOR", "a line break"}, {ftBlob, "x", "not a number"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ValueToSQL(c.type, QString::fromUtf8(c.text), TDialect("STANDARD"), 1);
      ADD_FAILURE() << "accepted";
    } catch (const EStrandixError& e) {
      EXPECT_TRUE(e.Message().contains(c.why)) << e.Message().toStdString();
    }
  }
}

TEST(Literals, RefusalNamesTheTypeAndTheValue) {
  try {
    ValueToSQL(ftInteger, "1 OR 1=1", TDialect("DB2"), 0);
    FAIL() << "accepted";
  } catch (const EStrandixError& e) {
    EXPECT_EQ(e.Message(),
              "The value \"1 OR 1=1\" of a ftInteger field cannot be written into a statement: it "
              "holds a blank; only a number, True or False stands without quotes.");
  }
}

TEST(Literals, UnreadableDatesFailWithAConversionMessage) {
  struct TCase {
    int type;
    const char* text;
    const char* dialect;
    int order;
    const char* message;
  };
  const TCase cases[] = {
      {ftDate, "31/02/1999", "STANDARD", 1, "'31/02/1999' is not a valid date"},
      {ftDateTime, "yesterday", "STANDARD", 1, "'yesterday' is not a valid date and time"},
      {ftDateTime, "07/03/1999 25:00", "INTRBASE", 1, "is not a valid date and time"},
      {ftDate, "07/13/1999", "INTRBASE", 1, "is not a valid date"},
      {ftDate, "1999-03-07'; drop table t", "STANDARD", 2, "is not a valid date"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ValueToSQL(c.type, c.text, TDialect(c.dialect), c.order);
      ADD_FAILURE() << "accepted";
    } catch (const EStrandixError& e) {
      EXPECT_TRUE(e.Message().contains(c.message)) << e.Message().toStdString();
    }
  }
  // Where the text is written as typed, it is only quoted.
  EXPECT_EQ(ValueToSQL(ftDate, "yesterday", TDialect("INTRBASE"), 0), "'yesterday'");
}

// A database of one driver for the round trips.
std::unique_ptr<TDatabase> Connect(const QString& driver, const TParams& params) {
  auto db = std::make_unique<TDatabase>();
  db->SetDriverName(driver);
  db->Params() = params;
  db->SetLoginPrompt(false);
  db->Open();
  return db;
}

// Values go in as literals, come back as field text, and that text made a
// literal again finds the same row.
void RoundTrip(TDatabase& db, const TDialect& dialect, const QString& table) {
  struct TValue {
    const char* column;
    int type;
    const char* typed;     // as a user types it (day-month-year locale)
    const char* readBack;  // the field's text afterwards
  };
  const TValue values[] = {
      {"NAME", ftString, "O'Brien", "O'Brien"},
      {"NOTE", ftString, R"(back\slash ' quote "double")", R"(back\slash ' quote "double")"},
      {"BORN", ftDate, "07/03/1999", "1999-03-07"},
      {"SEEN", ftDateTime, "07/03/1999 14:20:05", "1999-03-07 14:20:05"},
      {"CLOCK", ftTime, "10:30:00", "10:30:00"},
      {"AMOUNT", ftInteger, "42", "42"},
  };
  QStringList columns, literals;
  for (const TValue& v : values) {
    columns << v.column;
    literals << ValueToSQL(v.type, v.typed, dialect, 1);
  }
  db.ExecSQL(QStringLiteral("insert into %1 (%2) values (%3)")
                 .arg(table, columns.join(u','), literals.join(u',')));
  TQuery query;
  query.SetDatabase(&db);
  query.SetSQLText(QStringLiteral("select %1 from %2").arg(columns.join(u','), table));
  query.Open();
  ASSERT_FALSE(query.IsEmpty());
  QStringList conditions;
  for (const TValue& v : values) {
    TField* field = query.FieldByName(v.column);
    EXPECT_EQ(field->AsString().toStdString(), v.readBack) << v.column;
    conditions << QStringLiteral("%1=%2").arg(v.column, FieldToSQL(*field, dialect, 1));
  }
  query.Close();
  query.SetSQLText(QStringLiteral("select count(*) from %1 where %2")
                       .arg(table, conditions.join(QStringLiteral(" and "))));
  query.Open();
  EXPECT_EQ(query.Fields(0)->AsString(), "1") << conditions.join(" and ").toStdString();
}

TEST(Literals, RoundTripThroughSQLite) {
  QTemporaryDir dir;
  TParams params;
  params.setValue("PATH", dir.filePath("literals.sqlite"));
  auto db = Connect("STANDARD", params);
  db->ExecSQL(
      "create table LIT (NAME varchar(40), NOTE varchar(60), BORN date, SEEN timestamp, "
      "CLOCK time, AMOUNT integer)");
  RoundTrip(*db, TDialect("STANDARD"), "LIT");
  // A null field gives null, which "is null" and nothing else matches.
  db->ExecSQL("insert into LIT (NAME) values (" +
              ValueToSQL(ftString, "   ", TDialect("STANDARD"), 1) + ")");
  TQuery query;
  query.SetDatabase(db.get());
  query.SetSQLText("select BORN from LIT where NAME is null");
  query.Open();
  EXPECT_EQ(FieldToSQL(*query.FieldByName("BORN"), TDialect("STANDARD"), 1), "null");
}

TEST(Literals, RoundTripThroughFirebird) {
  STRANDIX_REQUIRE_ENGINE(testing::TestEngine::Firebird, facts);
  TParams params;
  params.setValue("SERVER NAME", facts.database);
  params.setValue("USER NAME", facts.user);
  auto db = Connect("INTRBASE", params);
  try {
    db->ExecSQL("drop table LIT_ROUNDTRIP");
  } catch (const std::exception&) {
  }
  db->ExecSQL(
      "create table LIT_ROUNDTRIP (NAME varchar(40), NOTE varchar(60), BORN date, "
      "SEEN timestamp, CLOCK time, AMOUNT integer)");
  RoundTrip(*db, TDialect("INTRBASE"), "LIT_ROUNDTRIP");
  db->ExecSQL("drop table LIT_ROUNDTRIP");
}

TEST(Literals, RoundTripThroughMariaDB) {
  STRANDIX_REQUIRE_ENGINE(testing::TestEngine::MariaDB, facts);
  TParams params;
  params.setValue("SERVER NAME", QStringLiteral("%1:%2").arg(facts.host).arg(facts.port));
  params.setValue("DATABASE NAME", facts.database);
  params.setValue("USER NAME", facts.user);
  params.setValue("PASSWORD", facts.password);
  auto db = Connect("MYSQL", params);
  db->ExecSQL("drop table if exists LIT_ROUNDTRIP");
  db->ExecSQL(
      "create table LIT_ROUNDTRIP (NAME varchar(40), NOTE varchar(60), BORN date, "
      "SEEN datetime, CLOCK time, AMOUNT integer)");
  RoundTrip(*db, TDialect("MYSQL"), "LIT_ROUNDTRIP");
  db->ExecSQL("drop table LIT_ROUNDTRIP");
}

}  // namespace
}  // namespace strandix
