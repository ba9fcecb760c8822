// Name writing and join choices per dialect.
#include <gtest/gtest.h>

#include "components/view/Dialects.h"

namespace strandix {
namespace {

// One row: the name given to the TDialect constructor, a raw name, and what QuoteTableName and
// QuoteColumn must make of it.
struct TNameCase {
  const char* dialect;
  const char* input;
  const char* table;   // QuoteTableName(input)
  const char* column;  // QuoteColumn(input)
};

// Every dialect name, a lower-case name that matches none, and names with
// none, one and two full stops.
const TNameCase kNameCases[] = {
    {"STANDARD", "CUSTOMER", R"("CUSTOMER")", R"("CUSTOMER")"},
    {"STANDARD", "CUSTOMER.DB", R"(CUSTOMER."DB")", R"(CUSTOMER."DB")"},
    {"STANDARD", "t2.NAME", R"(t2."NAME")", R"(t2."NAME")"},
    {"STANDARD", "A.B.C", R"(A."B.C")", R"(A."B.C")"},
    {"ORACLE", "SCOTT.EMP", R"(SCOTT."EMP")", R"(SCOTT."EMP")"},
    {"ORACLE", "CITY", R"("CITY")", R"("CITY")"},
    {"ORACLE", "A.B", R"(A."B")", R"(A."B")"},
    {"INFORMIX", "CUSTOMER", R"("CUSTOMER")", "CUSTOMER"},
    {"INFORMIX", "t1.NAME", R"(t1."NAME")", "t1.NAME"},
    {"SYBASE", "dbo.CUSTOMER", "dbo.CUSTOMER", "dbo.CUSTOMER"},
    {"MSSQL", "CUSTOMER", "CUSTOMER", "CUSTOMER"},
    {"DB2", "t2.NAME", "t2.NAME", "t2.NAME"},
    {"MSACCESS", "CUSTOMER", "CUSTOMER", "CUSTOMER"},
    {"INTRBASE", "t2.NAME", "t2.NAME", "t2.NAME"},
    {"POSTGRESQL", "public.orders", "public.orders", "public.orders"},
    {"oracle", "SCOTT.EMP", "SCOTT.EMP", "SCOTT.EMP"},
    {"Standard", "CUSTOMER", "CUSTOMER", "CUSTOMER"},
    {"", "CUSTOMER", "CUSTOMER", "CUSTOMER"},
    // A double quote inside a name is doubled, so it cannot end the identifier.
    {"STANDARD", R"(ODD"NAME)", R"("ODD""NAME")", R"("ODD""NAME")"},
    {"STANDARD", R"(T" ; DROP TABLE X; --)", R"("T"" ; DROP TABLE X; --")",
     R"("T"" ; DROP TABLE X; --")"},
    {"STANDARD", "", R"("")", R"("")"},
};

// The rows show that STANDARD and ORACLE leave the part before the first full stop bare and quote
// all the rest: "A.B.C" gives A."B.C". INFORMIX quotes table names but leaves columns bare. The
// lower-case "oracle", the mixed-case "Standard" and the empty name all get no quoting, so dialect
// names match only in upper case.
TEST(Dialects, QuoteTableNameAndQuoteColumn) {
  for (const TNameCase& c : kNameCases) {
    const TDialect dialect(QString::fromUtf8(c.dialect));
    SCOPED_TRACE(std::string(c.dialect) + " / " + c.input);
    EXPECT_EQ(dialect.QuoteTableName(QString::fromUtf8(c.input)).toStdString(), c.table);
    EXPECT_EQ(dialect.QuoteColumn(QString::fromUtf8(c.input)).toStdString(), c.column);
  }
}

// In STANDARD the quoted table goes in front unless the field already has a prefix before a full
// stop. Then the table is dropped and the field is quoted as QuoteColumn would: ORDERS with
// t1.CUST_NO gives t1."CUST_NO". The ORACLE rows never add the table.
TEST(Dialects, QualifyColumn) {
  struct TCase {
    const char* dialect;
    const char* table;
    const char* field;
    const char* expected;
  };
  const TCase cases[] = {
      {"STANDARD", "ORDERS", "CUST_NO", R"("ORDERS"."CUST_NO")"},
      {"STANDARD", "ORDERS.DB", "CUST_NO", R"("ORDERS.DB"."CUST_NO")"},
      {"STANDARD", "ORDERS", "t1.CUST_NO", R"(t1."CUST_NO")"},
      {"ORACLE", "ORDERS", "CUST_NO", R"("CUST_NO")"},
      {"ORACLE", "ORDERS", "A.B.C", R"(A."B.C")"},
      {"INFORMIX", "ORDERS", "CUST_NO", "CUST_NO"},
      {"SYBASE", "ORDERS", "CUST_NO", "CUST_NO"},
      {"MSSQL", "ORDERS", "CUST_NO", "CUST_NO"},
      {"DB2", "ORDERS", "CUST_NO", "CUST_NO"},
      {"MSACCESS", "ORDERS", "CUST_NO", "CUST_NO"},
      {"INTRBASE", "ORDERS", "CUST_NO", "CUST_NO"},
      {"MYSQL", "ORDERS", "CUST_NO", "CUST_NO"},
      {"oracle", "ORDERS", "CUST_NO", "CUST_NO"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.dialect) + " / " + c.table + " / " + c.field);
    const TDialect dialect(QString::fromUtf8(c.dialect));
    EXPECT_EQ(dialect.QualifyColumn(c.table, c.field).toStdString(), c.expected);
  }
}

// MSSQL is the only dialect here whose result depends on the server version. At 60 and 64 it has
// inner joins only; at 65 and 80 it uses JoinsInFrom, so the switch lies between 64 and 65.
// "mssql" at 60 gets the default, so the version matters only after an exact name match.
TEST(Dialects, JoinFormOuterJoinsAndColumnKeys) {
  struct TCase {
    const char* dialect;
    int serverVersion;
    TJoinForm form;
    bool outer;
    bool rootKeys;
  };
  using F = TJoinForm;
  const TCase cases[] = {
      {"STANDARD", 0, F::JoinsInFrom, true, false},
      {"ORACLE", 0, F::TableListPlusMarks, true, false},
      {"INFORMIX", 0, F::TableListOuter, true, false},
      {"SYBASE", 0, F::TableListInnerOnly, false, false},
      {"MSSQL", 60, F::TableListInnerOnly, false, false},
      {"MSSQL", 64, F::TableListInnerOnly, false, false},
      {"MSSQL", 65, F::JoinsInFrom, true, false},
      {"MSSQL", 80, F::JoinsInFrom, true, false},
      {"DB2", 0, F::JoinsInFrom, true, false},
      {"MSACCESS", 0, F::NestedJoins, true, true},
      {"INTRBASE", 0, F::JoinsInFrom, true, false},
      {"POSTGRESQL", 0, F::JoinsInFrom, true, false},
      {"MYSQL", 0, F::JoinsInFrom, true, false},
      {"oracle", 0, F::JoinsInFrom, true, false},
      {"mssql", 60, F::JoinsInFrom, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.dialect) + " " + std::to_string(c.serverVersion));
    // The server version is the second constructor argument; the other rows pass 0.
    const TDialect dialect(QString::fromUtf8(c.dialect), c.serverVersion);
    EXPECT_EQ(dialect.JoinForm(), c.form);
    EXPECT_EQ(dialect.HasOuterJoins(), c.outer);
    EXPECT_EQ(dialect.RootColumnsCarryKeys(), c.rootKeys);
  }
}

// An old server changes only the join form; names follow the MSSQL row.
TEST(Dialects, OldServerKeepsItsOwnNameRules) {
  // Version 60 changes the join form in the test above, but Row() still names MSSQL and dotted
  // names stay unquoted.
  const TDialect old(QStringLiteral("MSSQL"), 60);
  EXPECT_EQ(old.QuoteTableName(QStringLiteral("dbo.ORDERS")), QStringLiteral("dbo.ORDERS"));
  EXPECT_STREQ(old.Row().name, "MSSQL");
}

// A name with no row of its own gets the fallback row, whose name is null. That includes
// "POSTGRESQL", and "Intrbase", which differs from a real row only in case.
TEST(Dialects, EveryOtherNameTakesTheLastRow) {
  EXPECT_EQ(DialectRowOf(QStringLiteral("POSTGRESQL")).name, nullptr);
  EXPECT_EQ(DialectRowOf(QStringLiteral("Intrbase")).name, nullptr);
  EXPECT_STREQ(DialectRowOf(QStringLiteral("INTRBASE")).name, "INTRBASE");
}

}  // namespace
}  // namespace strandix
