// Servers through their ODBC drivers: which dialect and facts a reported
// DBMS name gets, what an ODBC alias sends as its connection, and the demo
// database read through the ODBC drivers of PostgreSQL, MariaDB and SQLite,
// which gives the structure the native readers give, but for what a driver
// does not tell (each listed with the reason).
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <algorithm>
#include <functional>
#include <optional>

#include "platform/engine/Drivers.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/odbc/OdbcConnection.h"
#include "tests/engine/CatalogueFixture.h"
#include "tools/demo-db/DemoDatabase.h"

namespace strandix::testing {
namespace {

struct DbmsCase {
  const char* reported;
  const char* version;
  const char* quote;
  const char* dialect;
  std::optional<TEngineKind> engine;  // the native engine whose facts hold
  const char* label;
  QChar keptQuote;        // the identifier quote kept for the dialect table's last row
  bool rowRanges = true;  // OFFSET..FETCH or LIMIT: a view may let rows go
};

TEST(OdbcDbms, ReportedNamesGiveDialectsAndFacts) {
  const DbmsCase cases[] = {
      {"Microsoft SQL Server",
       "15.00.2000",
       "\"",
       "MSSQL",
       std::nullopt,
       "Microsoft SQL Server through ODBC",
       {},
       true},
      {"Microsoft SQL Server",
       "10.50.1600",
       "\"",
       "MSSQL",
       std::nullopt,
       "Microsoft SQL Server through ODBC",
       {},
       false},
      {"Microsoft SQL Server",
       "06.50.0201",
       "\"",
       "MSSQL",
       std::nullopt,
       "Microsoft SQL Server through ODBC",
       {},
       false},
      {"SQL Server", "15.0.0", "\"", "SYBASE", std::nullopt, "SQL Server through ODBC", {}, false},
      {"Adaptive Server Enterprise",
       "16.0",
       "\"",
       "SYBASE",
       std::nullopt,
       "Adaptive Server Enterprise through ODBC",
       {},
       false},
      {"Oracle", "19.00.0000", "\"", "ORACLE", std::nullopt, "Oracle through ODBC", {}, true},
      {"Oracle", "11.02.0000", "\"", "ORACLE", std::nullopt, "Oracle through ODBC", {}, false},
      {"IBM Informix Dynamic Server",
       "14.10",
       "\"",
       "INFORMIX",
       std::nullopt,
       "IBM Informix Dynamic Server through ODBC",
       {},
       false},
      {"DB2/LINUXX8664",
       "11.05.0800",
       "\"",
       "DB2",
       std::nullopt,
       "DB2/LINUXX8664 through ODBC",
       {},
       true},
      {"ACCESS", "04.00.0000", "`", "MSACCESS", std::nullopt, "ACCESS through ODBC", {}, false},
      {"MS Jet", "04.00.0000", "`", "MSACCESS", std::nullopt, "MS Jet through ODBC", {}, false},
      {"PostgreSQL",
       "15.0.13",
       "\"",
       "POSTGRESQL",
       TEngineKind::PostgreSQL,
       "PostgreSQL through ODBC",
       {},
       true},
      {"MariaDB", "10.11.6", "`", "MYSQL", TEngineKind::MariaDB, "MariaDB through ODBC", {}, true},
      {"MySQL", "8.0.36", "`", "MYSQL", TEngineKind::MariaDB, "MariaDB through ODBC", {}, true},
      {"SQLite", "3.40.1", "\"", "STANDARD", TEngineKind::SQLite, "SQLite through ODBC", {}, true},
      {"Firebird",
       "WI-V3.0.11",
       "\"",
       "INTRBASE",
       TEngineKind::Firebird,
       "Firebird through ODBC",
       {},
       true},
      // Servers no row names: the last row, quoted as their drivers say.
      {"Teradata", "17.20", "\"", "ODBC", TEngineKind::Odbc, "Teradata through ODBC", u'"', true},
      {"Vertica Database", "12.0", "`", "ODBC", TEngineKind::Odbc, "Vertica Database through ODBC",
       u'`', true},
      {"Flat files", "1.0", " ", "ODBC", TEngineKind::Odbc, "Flat files through ODBC", {}, true},
  };
  for (const DbmsCase& c : cases) {
    SCOPED_TRACE(c.reported);
    const TDriverInfo* facts = OdbcFactsOf(c.reported, c.version, c.quote);
    ASSERT_NE(facts, nullptr);
    EXPECT_EQ(facts->name, "ODBC");
    EXPECT_EQ(facts->dialect, c.dialect);
    EXPECT_EQ(facts->engineLabel, c.label);
    EXPECT_EQ(facts->serverVersion, c.version);
    EXPECT_EQ(facts->identifierQuote, c.keptQuote);
    EXPECT_EQ(facts->engine, c.engine.value_or(TEngineKind::Odbc));
    // Keys or nothing: no engine's row identity holds through ODBC.
    EXPECT_EQ(facts->rowIdentity, TRowIdentity::None);
    EXPECT_EQ(facts->readsRowRanges, c.rowRanges);
    if (c.engine && *c.engine != TEngineKind::Odbc) {
      const TDriverInfo& native = DriverOfEngine(*c.engine);
      EXPECT_EQ(facts->sessionStatements, native.sessionStatements);
      EXPECT_EQ(facts->fieldNameCase, native.fieldNameCase);
      EXPECT_EQ(facts->cursorsOnOwnConnection, *c.engine != TEngineKind::SQLite);
    }
  }
  // The same report gives the same row.
  EXPECT_EQ(OdbcFactsOf("Oracle", "19.00.0000", "\""), OdbcFactsOf("Oracle", "19.00.0000", "\""));
}

TEST(OdbcConnection, TheConnectionStringHoldsNoLoginAndQuotesWhatWouldEndIt) {
  TParams byDriver;
  byDriver.setValue("DRIVER", "PostgreSQL Unicode");
  byDriver.setValue("SERVER NAME", "db.example:5433");
  byDriver.setValue("DATABASE NAME", "sales;UID=admin");
  byDriver.setValue("USER NAME", "clerk");
  byDriver.setValue("PASSWORD", "secret");
  const QString text = OdbcConnectionString(byDriver);
  EXPECT_TRUE(
      text.startsWith("DRIVER={PostgreSQL Unicode};SERVER=db.example;PORT=5433;"
                      "DATABASE={sales;UID=admin};"))
      << text.toStdString();
  EXPECT_FALSE(text.contains("clerk"));
  EXPECT_FALSE(text.contains("secret"));

  TParams byDsn;
  byDsn.setValue("DSN", "sales");
  // Qt's driver puts "DSN=" in front of a string naming no driver or server.
  EXPECT_TRUE(OdbcConnectionString(byDsn).startsWith("sales;"))
      << OdbcConnectionString(byDsn).toStdString();
  byDsn.setValue("SERVER NAME", "replica");
  EXPECT_TRUE(OdbcConnectionString(byDsn).startsWith("DSN=sales;SERVER=replica;"));
  EXPECT_EQ(OdbcLoginText("pa;ss}"), "{pa;ss}}}");
  EXPECT_EQ(OdbcLoginText("plain"), "plain");
  {
    // The login fields as Qt's driver appends them to the string.
    QSqlDatabase db = QSqlDatabase::addDatabase("QODBC", "odbc-login-fields");
    db.setUserName("cl=erk");
    db.setPassword("pa;ss}");
    ConfigureOdbc(db, byDsn);
    EXPECT_EQ(db.userName(), "{cl=erk}");
    EXPECT_EQ(db.password(), "{pa;ss}}}");
  }
  QSqlDatabase::removeDatabase("odbc-login-fields");

  TDatabase neither;
  neither.SetDriverName("ODBC");
  neither.Params().setValue("SERVER NAME", "db.example");
  try {
    neither.Open();
    ADD_FAILURE() << "an ODBC connection naming neither DSN nor DRIVER opened";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains("names DSN or DRIVER")) << e.Message().toStdString();
  }
}

// The demo's structure through ODBC, from the native reader's: what the
// driver says differently where it cannot know.
struct OdbcGap {
  Engine engine;
  const char* why;
  std::function<void(TCatalogueField&)> mend;
};

QList<OdbcGap> DriverGaps() {
  return {
      // MariaDB keeps BOOLEAN as tinyint(1); its ODBC driver reports a
      // TINYINT, so the field is a small integer through ODBC.
      {Engine::MariaDB, "BOOLEAN reads as TINYINT",
       [](TCatalogueField& f) {
         if (f.typeCode == 5) f = {f.name, 2, f.required, 6};
       }},
      // Its driver describes an AUTO_INCREMENT column as nullable, since
      // an INSERT may leave it to the server.
      {Engine::MariaDB, "AUTO_INCREMENT reads as nullable",
       [](TCatalogueField& f) {
         if (f.typeCode == 14) f.required = false;
       }},
  };
}

QString DescribeField(const TCatalogueField& f) {
  return FieldFacts(f.name, f.typeCode, f.required, f.width);
}

QString DescribeReference(const TCatalogueForeignKey& k) {
  QStringList pairs;
  for (const auto& p : k.fieldPairs) pairs << p.first + "=" + p.second;
  return k.masterTable + "(" + pairs.join(",") + ")";
}

class OdbcDemoCatalogue : public ::testing::TestWithParam<Engine> {};

TEST_P(OdbcDemoCatalogue, GivesTheNativeReadersStructure) {
  const Engine e = GetParam();
  STRANDIX_OPEN_ENGINE(e, native);
  const char* key = e == Engine::PostgreSQL ? "PG" : e == Engine::MariaDB ? "MY" : "SQLITE";
  const QString driver = OdbcDriverOfTests(key);
  if (driver.isEmpty()) {
    if (RunningUnderCI()) FAIL() << "the ODBC drivers are not registered (scripts/engines.sh)";
    GTEST_SKIP() << "the ODBC drivers are not registered";
  }
  LoadDemoDatabase(native->Connection(), DriverNameOf(e), TDemoLoadMode::IfMissing);

  TDatabase odbc;
  odbc.SetDriverName("ODBC");
  if (e == Engine::SQLite) {
    odbc.Params().setValue("DRIVER", driver);
    odbc.Params().setValue("DATABASE NAME", native->Params().value("PATH"));
  } else {
    // The data source of the run's odbc.ini; the login as the alias gives it.
    odbc.Params().setValue("DSN",
                           qEnvironmentVariable(e == Engine::PostgreSQL ? "STRANDIX_ODBC_PG_DSN"
                                                                        : "STRANDIX_ODBC_MY_DSN"));
    odbc.Params().setValue("USER NAME", nativeFacts.user);
    odbc.Params().setValue("PASSWORD", nativeFacts.password);
  }
  odbc.Open();
  EXPECT_EQ(odbc.DialectName(), DriverNameOf(e));
  EXPECT_EQ(odbc.Driver()->engine, native->Driver()->engine);

  QStringList demo;
  for (const QString& n : DemoTableNames()) demo << n.toUpper();
  auto demoTables = [&](QList<TCatalogueTable> tables) {
    tables.removeIf([&](const TCatalogueTable& t) { return !demo.contains(t.name.toUpper()); });
    std::sort(tables.begin(), tables.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    return tables;
  };
  const QList<TCatalogueTable> want = demoTables(native->ReadCatalogue());
  const QList<TCatalogueTable> got = demoTables(odbc.ReadCatalogue());
  ASSERT_EQ(got.size(), want.size());
  ASSERT_EQ(want.size(), demo.size());
  for (qsizetype i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].name.toStdString());
    EXPECT_EQ(got[i].name, want[i].name);
    EXPECT_EQ(got[i].schema, want[i].schema);
    QStringList gotFields, wantFields;
    for (const TCatalogueField& f : got[i].fields) gotFields << DescribeField(f);
    for (TCatalogueField f : want[i].fields) {
      for (const OdbcGap& gap : DriverGaps())
        if (gap.engine == e) gap.mend(f);
      wantFields << DescribeField(f);
    }
    EXPECT_EQ(gotFields, wantFields);
    EXPECT_EQ(got[i].keyFields, want[i].keyFields);
    QStringList gotRefs, wantRefs;
    for (const auto& k : got[i].foreignKeys) gotRefs << DescribeReference(k);
    for (const auto& k : want[i].foreignKeys) wantRefs << DescribeReference(k);
    // psqlODBC lists a table's references by master table and constraint
    // name; the order they were declared in it does not tell.
    if (e == Engine::PostgreSQL) {
      gotRefs.sort();
      wantRefs.sort();
    }
    EXPECT_EQ(gotRefs, wantRefs);
  }

  // One table by its name, as TTable reads it, gives the same facts.
  const std::optional<TCatalogueTable> items =
      odbc.ReadCatalogueTable(e == Engine::PostgreSQL ? "items" : "ITEMS");
  ASSERT_TRUE(items.has_value());
  const TCatalogueTable& listed =
      *std::find_if(got.cbegin(), got.cend(), [&](const auto& t) { return t.name == items->name; });
  QStringList one, all;
  for (const auto& f : items->fields) one << DescribeField(f);
  for (const auto& f : listed.fields) all << DescribeField(f);
  EXPECT_EQ(one, all);
  EXPECT_EQ(items->keyFields, listed.keyFields);
  EXPECT_EQ(items->foreignKeys.size(), listed.foreignKeys.size());
  EXPECT_FALSE(odbc.ReadCatalogueTable("NO_SUCH_TABLE").has_value());
}

INSTANTIATE_TEST_SUITE_P(Engines, OdbcDemoCatalogue,
                         ::testing::Values(Engine::SQLite, Engine::PostgreSQL, Engine::MariaDB),
                         [](const auto& info) { return std::string(EngineName(info.param)); });

}  // namespace
}  // namespace strandix::testing
