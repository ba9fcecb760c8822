// Name writing and join choices per dialect.
#include <gtest/gtest.h>

#include "components/compose/Dialects.h"

namespace strandix {
namespace {

// Checks TDialect for each dialect name. Table-driven cases fix how a schema, table name and field
// are quoted by QuoteTableName, QuoteColumn, QuoteColumnKey and QualifyColumn, including quote
// characters doubled inside names and full stops that belong to a name. Further cases fix which
// join form, outer-join support and root-column keys a name and server version select, and show
// that names are matched with case, so lower-case and unknown names fall to a last row whose name
// is null.
struct TQuotingCase {
  const char* dialect;
  const char* schema;  // the table's schema part, "" for none
  const char* table;   // the table's own name
  const char* field;
  const char* quotedTable;  // QuoteTableName
  const char* column;       // QuoteColumn("t2", field)
  const char* qualified;    // QualifyColumn(table, field)
};

// Every dialect name, names that match none (lower case, empty), each
// identifier quote with itself inside, and full stops that belong to a name.
const TQuotingCase kQuotingCases[] = {
    {"STANDARD", "", "CUSTOMER", "NAME", R"("CUSTOMER")", R"(t2."NAME")", R"("CUSTOMER"."NAME")"},
    {"STANDARD", "", "rel.dot", "a.b", R"("rel.dot")", R"(t2."a.b")", R"("rel.dot"."a.b")"},
    {"STANDARD", "", R"(ODD"NAME)", R"(x"y)", R"("ODD""NAME")", R"(t2."x""y")",
     R"("ODD""NAME"."x""y")"},
    {"STANDARD", "", R"(T" ; DROP TABLE X; --)", "id", R"("T"" ; DROP TABLE X; --")", R"(t2."id")",
     R"("T"" ; DROP TABLE X; --"."id")"},
    {"STANDARD", "", "", "", R"("")", R"(t2."")", "\"\".\"\""},
    {"ORACLE", "SCOTT", "EMP", "SAL", R"("SCOTT"."EMP")", R"(t2."SAL")", R"("SAL")"},
    {"INFORMIX", "", "customer", "name", R"("customer")", R"(t2."name")", R"("name")"},
    {"SYBASE", "dbo", "CUSTOMER", "NAME", R"("dbo"."CUSTOMER")", R"(t2."NAME")", R"("NAME")"},
    {"MSSQL", "dbo", "a]b", "c]d", "[dbo].[a]]b]", "t2.[c]]d]", "[c]]d]"},
    {"MSSQL", "", "[x", R"(a"b)", "[[x]", R"(t2.[a"b])", R"([a"b])"},
    {"DB2", "SCHEMA1", "T 1", "F", R"("SCHEMA1"."T 1")", R"(t2."F")", R"("F")"},
    {"MSACCESS", "", "Order Details", "Unit Price", "[Order Details]", "t2.[Unit Price]",
     "[Unit Price]"},
    {"INTRBASE", "", "MixedCase", "Col", R"("MixedCase")", R"(t2."Col")", R"("Col")"},
    {"MYSQL", "", "a`b", "id*0+sleep(3)", "`a``b`", "t2.`id*0+sleep(3)`", "`id*0+sleep(3)`"},
    {"MYSQL", "", R"(a"b)", "select", R"(`a"b`)", "t2.`select`", "`select`"},
    {"POSTGRESQL", "sch.x", "rel.dot", R"(a"b)", R"("sch.x"."rel.dot")", R"(t2."a""b")",
     R"("a""b")"},
    {"oracle", "SCOTT", "EMP", "SAL", R"("SCOTT"."EMP")", R"(t2."SAL")", R"("SAL")"},
    {"", "", "CUSTOMER", "CITY", R"("CUSTOMER")", R"(t2."CITY")", R"("CITY")"},
};

// Each case is checked through all four quoting calls, with t2 as the alias.
TEST(Dialects, EveryNamePartIsQuotedWhole) {
  for (const TQuotingCase& c : kQuotingCases) {
    const TDialect dialect(QString::fromUtf8(c.dialect));
    SCOPED_TRACE(std::string(c.dialect) + " / " + c.schema + " / " + c.table + " / " + c.field);
    TDepTableNode table;
    table.Schema = QString::fromUtf8(c.schema);
    // The table name holds "schema.table" whenever Schema is set, so quoting must split off the
    // schema rather than a full stop inside the name: schema "sch.x" with table "rel.dot" gives
    // "sch.x"."rel.dot".
    table.TableName = table.Schema.isEmpty() ? QString::fromUtf8(c.table)
                                             : table.Schema + '.' + QString::fromUtf8(c.table);
    const QString field = QString::fromUtf8(c.field);
    EXPECT_EQ(dialect.QuoteTableName(&table).toStdString(), c.quotedTable);
    EXPECT_EQ(dialect.QuoteColumn("t2", field).toStdString(), c.column);
    // The key "t2.a.b" yields t2."a.b", so only the alias before the first full stop is split off.
    EXPECT_EQ(dialect.QuoteColumnKey("t2." + field).toStdString(), c.column);
    // In these cases only STANDARD prefixes the quoted table; every other name, including lower
    // case and empty, gives the quoted field alone.
    EXPECT_EQ(dialect.QualifyColumn(&table, field).toStdString(), c.qualified);
  }
}

TEST(Dialects, JoinFormOuterJoinsAndColumnKeys) {
  struct TCase {
    const char* dialect;
    int serverVersion;
    TJoinForm form;
    bool outer;
    bool rootKeys;
  };
  using F = TJoinForm;
  // MSSQL below version 65 gets the inner-only table list; lower-case names skip the named rows
  // and land on the JoinsInFrom defaults.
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
    const TDialect dialect(QString::fromUtf8(c.dialect), c.serverVersion);
    EXPECT_EQ(dialect.JoinForm(), c.form);
    EXPECT_EQ(dialect.HasOuterJoins(), c.outer);
    // Only MSACCESS marks root columns, which its texts alias as "t1.ID" and similar.
    EXPECT_EQ(dialect.RootColumnsCarryKeys(), c.rootKeys);
  }
}

// An old server changes only the join form; names follow the MSSQL row.
TEST(Dialects, OldServerKeepsItsOwnNameRules) {
  // Version 60 changes MSSQL's join form but not its bracket quoting.
  const TDialect old(QStringLiteral("MSSQL"), 60);
  EXPECT_EQ(old.QuoteTableName(QStringLiteral("dbo"), QStringLiteral("ORDERS")),
            QStringLiteral("[dbo].[ORDERS]"));
  EXPECT_STREQ(old.Row().name, "MSSQL");
}

TEST(Dialects, EveryOtherNameTakesTheLastRow) {
  // Names without their own row get a row with a null name, and the match is case-sensitive:
  // "Intrbase" misses while "INTRBASE" hits.
  EXPECT_EQ(DialectRowOf(QStringLiteral("POSTGRESQL")).name, nullptr);
  EXPECT_EQ(DialectRowOf(QStringLiteral("Intrbase")).name, nullptr);
  EXPECT_STREQ(DialectRowOf(QStringLiteral("INTRBASE")).name, "INTRBASE");
}

}  // namespace
}  // namespace strandix
