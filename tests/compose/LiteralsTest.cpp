// Values written as SQL literals: the cases per type, dialect and date
// order, and the refusals that keep outside text from changing a statement.
// The user's locale and literals run through real engines are in
// tests/components/FieldLiteralsTest.cpp.
#include <gtest/gtest.h>

#include "components/compose/Literals.h"
#include "components/model/FieldTypes.h"
#include "components/model/StrandixError.h"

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

}  // namespace
}  // namespace strandix
