// Where a table's schema part ends survives the cache: "sch.x" + "rel.dot"
// and a table of the default schema named "rel.dot" read back as they were,
// and an entry that does not say where the schema part of a name with a
// full stop ends is not used.
#include <gtest/gtest.h>

#include <functional>

#include "HandModel.h"
#include "SqliteFixture.h"
#include "components/structure/CacheEntryNames.h"
#include "platform/store/Registry.h"

using namespace strandix;
using namespace strandix::testing;

namespace {

class SchemaCache : public SqliteFixture {
 protected:
  // The fixture's entry, with tables of two schemas in place of its own.
  void SaveSchemaEntry() {
    TDBStruct s;
    Connect(s, "FIX");
    TCatalogueTable other{"sch.x.rel.dot", {Field("ID", 3, true)}, {}, {"ID"}, "sch.x"};
    TCatalogueTable own{"rel.dot", {Field("ID", 3, true)}, {}, {"ID"}, {}};
    s.FreeTables();
    s.SetTables(BuildModel({other, own}));
    s.SaveStructure();
  }
};

}  // namespace

TEST_F(SchemaCache, SchemaPartsReadBack) {
  SaveSchemaEntry();
  TDBStruct s;
  Connect(s, "FIX");
  ASSERT_EQ(s.LastLoadSource(), TStructureSource::Cache);
  EXPECT_EQ(s.FindTable("sch.x.rel.dot")->Schema, "sch.x");
  EXPECT_EQ(OwnTableName(s.FindTable("sch.x.rel.dot")), "rel.dot");
  EXPECT_EQ(s.FindTable("rel.dot")->Schema, "");
}

TEST_F(SchemaCache, AnEntryThatDoesNotSayWhereTheSchemaEndsIsNotUsed) {
  const QString tables = entryPath() + "\\Tables\\";
  struct TCase {
    const char* what;
    std::function<void(TRegistry&)> edit;
  } cases[] = {
      {"written before schema parts were kept",
       [&](TRegistry& reg) {
         ASSERT_TRUE(reg.DeleteKey(tables + "rel.dot"));
         ASSERT_TRUE(reg.OpenKey(tables + "rel.dot\\Fields", true));
         ASSERT_TRUE(reg.OpenKey(tables + "rel.dot\\Tree view", true));
       }},
      {"a schema that does not begin the name",
       [&](TRegistry& reg) {
         ASSERT_TRUE(reg.OpenKey(tables + "rel.dot", false));
         reg.WriteString("Schema", "sch.x");
       }},
  };
  for (const TCase& c : cases) {
    SaveSchemaEntry();
    {
      TRegistry reg;
      c.edit(reg);
      reg.Commit();
    }
    TDBStruct s;
    Connect(s, "FIX");
    EXPECT_EQ(s.LastLoadSource(), TStructureSource::Database) << c.what;
  }
}
