// Each engine's catalogue reader on the same small fixture schema: table
// list, field order and types, required flags, widths, foreign key pairs in
// key order and the key fields (primary key, else first unique index).
#include <gtest/gtest.h>

#include "platform/engine/Session.h"
#include "tests/engine/CatalogueFixture.h"

namespace strandix::testing {
namespace {

class CatalogueReaderTest : public ::testing::TestWithParam<Engine> {};

QString pairsText(const QList<QPair<QString, QString>>& pairs) {
  QStringList s;
  for (const auto& p : pairs) s << p.first + "=" + p.second;
  return s.join(",");
}

// Everything a reader tells of a table, as one text.
QString FactsText(const TCatalogueTable& t) {
  QStringList s{t.name, t.schema, t.keyFields.join(",")};
  for (const auto& f : t.fields) s << FieldFacts(f.name, f.typeCode, f.required, f.width);
  for (const auto& k : t.foreignKeys) s << k.masterTable + "(" + pairsText(k.fieldPairs) + ")";
  return s.join("\n");
}

TEST_P(CatalogueReaderTest, GivesTheFixtureFacts) {
  const Engine e = GetParam();
  STRANDIX_OPEN_ENGINE(e, db);
  ExecAll(*db, FixtureDrops(e), true);
  ExecAll(*db, FixtureCreates(e));
  const QList<ExpectedTable> expected = FixtureFacts(e);
  // Other tests' tables share the database: look at the fixture's only.
  QStringList fixtureNames;
  for (const auto& t : expected) fixtureNames << t.name.toLower();
  auto inFixture = [&](const QString& name) { return fixtureNames.contains(name.toLower()); };

  QList<TCatalogueTable> tables = db->Catalogue().readAll(db->Connection());
  const int queries = db->Catalogue().queriesRun();
  EXPECT_LE(queries, 5) << "the catalogue is read in a handful of set-based queries";
  for (const auto& t : tables)
    EXPECT_FALSE(t.name.compare("ec_view", Qt::CaseInsensitive) == 0 ||
                 t.name.compare("ec_part_1", Qt::CaseInsensitive) == 0)
        << t.name.toStdString() << ": views and partitions are not listed";
  tables.removeIf([&](const TCatalogueTable& t) { return !inFixture(t.name); });

  QStringList names, expectedNames;
  for (const auto& t : tables) names << t.name;
  for (const auto& t : expected) expectedNames << EngineCase(e, t.name);
  ASSERT_EQ(names, expectedNames) << "no views, no partitions, engine order";

  QStringList listed;
  db->SetDatabaseName("ec_catalogue");
  Session().GetTableNames("EC_CATALOGUE", listed);
  listed.removeIf([&](const QString& n) { return !inFixture(n); });
  EXPECT_EQ(listed, expectedNames) << "the session lists the same tables";

  for (qsizetype i = 0; i < tables.size(); ++i) {
    const TCatalogueTable& got = tables[i];
    const ExpectedTable& want = expected[i];
    SCOPED_TRACE(want.name.toStdString());
    QStringList gotFields, wantFields;
    for (const auto& f : got.fields)
      gotFields << FieldFacts(f.name, f.typeCode, f.required, f.width);
    for (const auto& f : want.fields)
      wantFields << FieldFacts(EngineCase(e, f.name), f.code, f.required, f.width);
    EXPECT_EQ(gotFields, wantFields);

    QStringList gotKeys, wantKeys;
    for (const auto& k : got.foreignKeys)
      gotKeys << k.masterTable + "(" + pairsText(k.fieldPairs) + ")";
    for (const auto& k : want.foreignKeys) {
      QList<QPair<QString, QString>> pairs;
      for (const auto& p : k.pairs) pairs.append({EngineCase(e, p.first), EngineCase(e, p.second)});
      wantKeys << EngineCase(e, k.master) + "(" + pairsText(pairs) + ")";
    }
    EXPECT_EQ(gotKeys, wantKeys);

    QStringList wantKey;
    for (const QString& k : want.key) wantKey << EngineCase(e, k);
    EXPECT_EQ(got.keyFields, wantKey);

    // The same facts from the queries about this table alone.
    const std::optional<TCatalogueTable> one =
        db->Catalogue().readTable(db->Connection(), got.name);
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(FactsText(*one), FactsText(got));
  }
  ExecAll(*db, FixtureDrops(e), true);
}

// Table names that break SQL written by splicing: each is read by its own
// facts (a column of its own), a name that is no table gives nothing.
TEST_P(CatalogueReaderTest, OneTableByAnyName) {
  const Engine e = GetParam();
  STRANDIX_OPEN_ENGINE(e, db);
  const QChar quote = e == Engine::MariaDB ? QChar('`') : QChar('"');
  auto quoted = [&](QString name) {
    return quote + name.replace(quote, QString(2, quote)) + quote;
  };
  struct TCase {
    QString table, column;
  };
  QList<TCase> cases{{"rt \"q'", "k_quote"}, {"rt.dot", "k_dot"}, {"rt blank", "k_blank"}};
  // SQLite folds A..Z in table names: no case twins there.
  if (e != Engine::SQLite) cases += {{"Rt_Twin", "k_upper"}, {"rt_twin", "k_lower"}};
  for (const TCase& c : cases) {
    ExecAll(*db, {"DROP TABLE " + quoted(c.table)}, true);
    ExecAll(*db, {"CREATE TABLE " + quoted(c.table) + " (" + c.column + " integer)"});
  }
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.table.toStdString());
    const std::optional<TCatalogueTable> t = db->Catalogue().readTable(db->Connection(), c.table);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->name, c.table);
    ASSERT_EQ(t->fields.size(), 1);
    EXPECT_EQ(t->fields[0].name, EngineCase(e, c.column));
  }
  for (const QString& missing : {QStringLiteral("rt_nowhere"), QStringLiteral("rt.dot' OR '1'='1"),
                                 QStringLiteral("rt.dot\" OR \"1\"=\"1")})
    EXPECT_FALSE(db->Catalogue().readTable(db->Connection(), missing).has_value())
        << missing.toStdString();
  // Another spelling finds a table only where the engine folds case.
  const std::optional<TCatalogueTable> folded =
      db->Catalogue().readTable(db->Connection(), "RT.DOT");
  EXPECT_EQ(folded.has_value(), e == Engine::SQLite);
  if (folded) {
    EXPECT_EQ(folded->name, "rt.dot");
  }
  for (const TCase& c : cases) ExecAll(*db, {"DROP TABLE " + quoted(c.table)}, true);
}

TEST_P(CatalogueReaderTest, TableNamesTakeOneQuery) {
  const Engine e = GetParam();
  STRANDIX_OPEN_ENGINE(e, db);
  db->Catalogue().tableNames(db->Connection());
  EXPECT_EQ(db->Catalogue().queriesRun(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, CatalogueReaderTest,
                         ::testing::Values(Engine::SQLite, Engine::PostgreSQL, Engine::MariaDB,
                                           Engine::Firebird),
                         [](const auto& info) { return std::string(EngineName(info.param)); });

}  // namespace
}  // namespace strandix::testing
