// The demo database, loaded by the demo loader on each engine, read back by
// each catalogue reader: the same model everywhere, modulo the case the
// engine folds names to and the types an engine lacks.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/CatalogueFixture.h"
#include "tools/demo-db/DemoDatabase.h"

namespace strandix::testing {
namespace {

// Pairs an expected foreign key with its constraint name; the name is used only to sort the
// expected keys for MariaDB, because the comparison itself is built from the master table and the
// field pairs alone.
struct DemoForeignKey {
  QString constraint;  // MariaDB lists a table's keys by constraint name
  ExpectedForeignKey key;
};

// Expected catalogue facts for one demo table; fields and foreign keys are compared in the order
// listed, and key against the reader's keyFields in order.
struct DemoTable {
  QString name;
  QList<ExpectedField> fields;
  QList<DemoForeignKey> foreignKeys;  // in declaration order
  // Primary key columns in key order; an empty list means the reader must report no key fields at
  // all.
  QStringList key;
};

// Codes and widths of the types the loader writes per engine.
ExpectedField memo(Engine e, const QString& name) {
  // PostgreSQL reports this column with the same code and width as a plain text column, 1 and 255;
  // the other engines report code 16 with width 10.
  return e == Engine::PostgreSQL ? ExpectedField{name, 1, false, 255}  // text
                                 : ExpectedField{name, 16, false, 10};
}
ExpectedField picture(Engine e, const QString& name) {
  // SQLite reports code 17 and the other engines 15; the width is 10 either way.
  return {name, e == Engine::SQLite ? 17 : 15, false, 10};
}
ExpectedField money(Engine e, const QString& name) {
  // SQLite and PostgreSQL give code 7 with width 20; MariaDB and Firebird give code 8 with width
  // 14, the same as CREDIT_LIMIT.
  const bool native = e == Engine::SQLite || e == Engine::PostgreSQL;
  return native ? ExpectedField{name, 7, false, 20} : ExpectedField{name, 8, false, 14};
}

// Table order here does not matter because the test sorts by name, but field and foreign-key order
// within each table does.
QList<DemoTable> demoFacts(Engine e) {
  // Template for the unsized text columns; named takes it by value, so each use gets its own copy
  // with a new name and required flag (false unless given).
  const ExpectedField text{"", 1, false, 255};
  auto named = [](ExpectedField f, const QString& n, bool required = false) {
    f.name = n;
    f.required = required;
    return f;
  };
  QList<DemoTable> t;
  // Has no foreign keys; its key is the code that REGION and VENDORS refer to.
  t.append({"COUNTRY",
            {{"COUNTRY_CODE", 1, true, 2}, {"NAME", 1, true, 40}, {"CURRENCY", 1, true, 3}},
            {},
            {"COUNTRY_CODE"}});
  t.append({"REGION",
            {{"REGION_ID", 3, true, 11}, {"NAME", 1, true, 40}, {"COUNTRY_CODE", 1, true, 2}},
            {{"FK_REGION_COUNTRY", {"COUNTRY", {{"COUNTRY_CODE", "COUNTRY_CODE"}}}}},
            {"REGION_ID"}});
  t.append({"CUSTOMER",
            {{"CUST_NO", 3, true, 11},
             {"NAME", 1, true, 60},
             named(text, "CONTACT"),
             {"PHONE", 1, false, 20},
             {"CITY", 1, false, 40},
             {"REGION_ID", 3, false, 11},
             {"CREDIT_LIMIT", 8, false, 14},
             {"CUSTOMER_SINCE", 9, false, 10},
             {"ON_HOLD", 5, true, 5},
             memo(e, "NOTES")},
            {{"FK_CUSTOMER_REGION", {"REGION", {{"REGION_ID", "REGION_ID"}}}}},
            {"CUST_NO"}});
  // DEPARTMENT refers to EMPLOYEE, and EMPLOYEE refers back to DEPARTMENT, so the reader must
  // report keys in both directions of this cycle.
  t.append({"DEPARTMENT",
            {{"DEPT_NO", 3, true, 11},
             {"NAME", 1, true, 40},
             money(e, "BUDGET"),
             {"HEAD_EMP_NO", 3, false, 11}},
            {{"FK_DEPARTMENT_HEAD", {"EMPLOYEE", {{"HEAD_EMP_NO", "EMP_NO"}}}}},
            {"DEPT_NO"}});
  // FK_EMPLOYEE_MANAGER refers to EMPLOYEE itself, so a self-reference must come back with the
  // table as its own master.
  t.append({"EMPLOYEE",
            {{"EMP_NO", 3, true, 11},
             {"FIRST_NAME", 1, true, 30},
             {"LAST_NAME", 1, true, 30},
             {"DEPT_NO", 3, true, 11},
             {"MANAGER_NO", 3, false, 11},
             {"HIRE_DATE", 9, true, 10},
             {"SHIFT_START", 10, false, 8},
             {"SALARY", 8, false, 12},
             picture(e, "PHOTO")},
            {{"FK_EMPLOYEE_DEPARTMENT", {"DEPARTMENT", {{"DEPT_NO", "DEPT_NO"}}}},
             {"FK_EMPLOYEE_MANAGER", {"EMPLOYEE", {{"MANAGER_NO", "EMP_NO"}}}}},
            {"EMP_NO"}});
  t.append({"VENDORS",
            {{"VENDOR_NO", 3, true, 11},
             {"NAME", 1, true, 60},
             {"COUNTRY_CODE", 1, true, 2},
             {"PREFERRED", 5, true, 5},
             named(text, "WEBSITE")},
            {{"FK_VENDORS_COUNTRY", {"COUNTRY", {{"COUNTRY_CODE", "COUNTRY_CODE"}}}}},
            {"VENDOR_NO"}});
  // Two-column key; FK_ITEMS_PART below refers to it with both pairs, in this column order.
  t.append({"PARTS",
            {{"PART_CODE", 1, true, 12},
             {"VENDOR_NO", 3, true, 11},
             {"DESCRIPTION", 1, true, 80},
             {"LIST_PRICE", 8, true, 12},
             {"WEIGHT_KG", 6, false, 24},
             {"IN_STOCK", 3, false, 11},
             memo(e, "DATASHEET"),
             picture(e, "PICTURE")},
            {{"FK_PARTS_VENDOR", {"VENDORS", {{"VENDOR_NO", "VENDOR_NO"}}}}},
            {"VENDOR_NO", "PART_CODE"}});
  // ORDER_NO has code 14 and counts as required on every engine except SQLite.
  t.append({"ORDERS",
            {{"ORDER_NO", 14, e != Engine::SQLite, 11},
             {"CUST_NO", 3, true, 11},
             {"SALES_REP_NO", 3, false, 11},
             {"PACKED_BY_NO", 3, false, 11},
             {"ORDER_DATE", 9, true, 10},
             {"SHIPPED_AT", 11, false, 19},
             {"PAID", 5, true, 5},
             money(e, "AMOUNT_PAID"),
             {"NOTE", 1, false, 80}},
            {{"FK_ORDERS_CUSTOMER", {"CUSTOMER", {{"CUST_NO", "CUST_NO"}}}},
             {"FK_ORDERS_SALES_REP", {"EMPLOYEE", {{"SALES_REP_NO", "EMP_NO"}}}},
             {"FK_ORDERS_PACKED_BY", {"EMPLOYEE", {{"PACKED_BY_NO", "EMP_NO"}}}}},
            {"ORDER_NO"}});
  t.append(
      {"ITEMS",
       {{"ORDER_NO", 3, true, 11},
        {"ITEM_NO", 2, true, 6},
        {"VENDOR_NO", 3, true, 11},
        {"PART_CODE", 1, true, 12},
        {"QTY", 3, true, 11},
        {"DISCOUNT", 8, false, 7}},
       {{"FK_ITEMS_ORDER", {"ORDERS", {{"ORDER_NO", "ORDER_NO"}}}},
        {"FK_ITEMS_PART", {"PARTS", {{"VENDOR_NO", "VENDOR_NO"}, {"PART_CODE", "PART_CODE"}}}}},
       {"ORDER_NO", "ITEM_NO"}});
  t.append({"EXCHANGE_RATE",
            {{"CURRENCY", 1, true, 3}, {"RATE_DATE", 9, true, 10}, {"RATE", 8, true, 14}},
            {},
            {"CURRENCY", "RATE_DATE"}});
  // No primary key and no foreign keys: both lists must come back empty.
  t.append({"EVENT_LOG",
            {{"LOGGED_AT", 11, true, 19}, {"EMP_NO", 3, false, 11}, {"MESSAGE", 1, false, 200}},
            {},
            {}});
  return t;
}

// PostgreSQL folds unquoted names to lower case, Firebird to upper case;
// SQLite and MariaDB keep them as written (upper case here).
QString demoCase(Engine e, const QString& name) {
  // For example, "COUNTRY_CODE" becomes "country_code" on PostgreSQL and stays "COUNTRY_CODE"
  // elsewhere, since the names here are already upper case.
  return e == Engine::PostgreSQL ? name.toLower() : name.toUpper();
}

// Joins field pairs as "detail=master" separated by commas, for example
// "VENDOR_NO=VENDOR_NO,PART_CODE=PART_CODE"; an empty list gives an empty string.
QString describe(const QList<QPair<QString, QString>>& pairs) {
  QStringList s;
  for (const auto& p : pairs) s << p.first + "=" + p.second;
  return s.join(",");
}

class DemoCatalogueTest : public ::testing::TestWithParam<Engine> {};

TEST_P(DemoCatalogueTest, ReadersGiveTheDemoModel) {
  const Engine e = GetParam();
  STRANDIX_OPEN_ENGINE(e, db);
  LoadDemoDatabase(db->Connection(), DriverNameOf(e), TDemoLoadMode::IfMissing);

  QStringList demoNames;
  // Upper-cased so that the filter below matches whatever case the engine reports.
  for (const QString& n : DemoTableNames()) demoNames << n.toUpper();
  QList<TCatalogueTable> tables = db->Catalogue().readAll(db->Connection());
  // The limit stays at five queries however many tables exist, so with the eleven demo tables it
  // fails if the reader runs queries per table.
  EXPECT_LE(db->Catalogue().queriesRun(), 5);
  // Drops tables left by other tests, so that only the demo tables are compared.
  tables.removeIf([&](const TCatalogueTable& t) { return !demoNames.contains(t.name.toUpper()); });

  QList<DemoTable> expected = demoFacts(e);
  // The reader's list is not sorted, so this assertion expects readAll to return tables already
  // ordered by name.
  std::sort(expected.begin(), expected.end(),
            [](const DemoTable& a, const DemoTable& b) { return a.name < b.name; });
  QStringList names, wantNames;
  for (const auto& t : tables) names << t.name;
  for (const auto& t : expected) wantNames << demoCase(e, t.name);
  // Asserted rather than expected, because the loop below pairs tables by index.
  ASSERT_EQ(names, wantNames);

  for (qsizetype i = 0; i < tables.size(); ++i) {
    const TCatalogueTable& got = tables[i];
    const DemoTable& want = expected[i];
    SCOPED_TRACE(want.name.toStdString());
    QStringList gotFields, wantFields;
    for (const auto& f : got.fields)
      gotFields << FieldFacts(f.name, f.typeCode, f.required, f.width);
    // Only the expected names are folded; the reader's names must already be in the engine's case.
    for (const auto& f : want.fields)
      wantFields << FieldFacts(demoCase(e, f.name), f.code, f.required, f.width);
    EXPECT_EQ(gotFields, wantFields);

    QList<DemoForeignKey> wantKeys = want.foreignKeys;
    // Sorting by constraint name means the reader must list MariaDB keys in that order.
    if (e == Engine::MariaDB)  // it keeps no declaration order, only names
      std::sort(wantKeys.begin(), wantKeys.end(),
                [](const auto& a, const auto& b) { return a.constraint < b.constraint; });
    QStringList gotRefs, wantRefs;
    for (const auto& k : got.foreignKeys)
      gotRefs << k.masterTable + "(" + describe(k.fieldPairs) + ")";
    for (const auto& k : wantKeys) {
      QList<QPair<QString, QString>> pairs;
      for (const auto& p : k.key.pairs) pairs.append({demoCase(e, p.first), demoCase(e, p.second)});
      // The master table and both sides of every pair go through demoCase, since the reader's text
      // is compared as it stands.
      wantRefs << demoCase(e, k.key.master) + "(" + describe(pairs) + ")";
    }
    EXPECT_EQ(gotRefs, wantRefs);

    QStringList wantKey;
    for (const QString& k : want.key) wantKey << demoCase(e, k);
    // Compares the key columns in order, so a reversed two-column key such as PART_CODE, VENDOR_NO
    // fails.
    EXPECT_EQ(got.keyFields, wantKey);
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, DemoCatalogueTest,
                         ::testing::Values(Engine::SQLite, Engine::PostgreSQL, Engine::MariaDB,
                                           Engine::Firebird),
                         [](const auto& info) { return std::string(EngineName(info.param)); });

}  // namespace
}  // namespace strandix::testing
