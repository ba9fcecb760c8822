// What a save writes: nothing after a load that changed nothing, the changed
// tables and options in place otherwise, the whole entry when the store may
// hold something else. Tables whose names the store cannot tell apart are
// cached like any other.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>

#include "SqliteFixture.h"
#include "components/structure/CacheEntryNames.h"
#include "platform/store/Registry.h"

using namespace strandix;
using namespace strandix::testing;

namespace {

QByteArray FileDigest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class CacheWrites : public SqliteFixture {
 protected:
  // Trees on two tables, a label and a sort order, as a person leaves them.
  void SaveShapedEntry() {
    TDBStruct s;
    Connect(s, "FIX");
    for (const char* name : {"ORDERS", "CUSTOMER"})
      Attach(s.FindTable(name)->Tree, BuildTreeByHand(s, s.FindTable(name), 1));
    s.FindTable("ORDERS")->OrderFields << "t1.ORDER_NO";
    s.FindField("CUSTOMER", "NAME")->FieldLabel = "Customer name";
    TListTVNode* context = NewIn(s.FindTable("ORDERS")->MasterTables->TreeList);
    context->FromSt = "FROM x";
    context->WhereSt = "WHERE y = 1";
    context->TableName = "CUSTOMER";
    Attach(context->Tree, BuildTreeByHand(s, s.FindTable("CUSTOMER"), 0));
  }

  // The ids of every key below each table key of the entry, by key name, as
  // the store's file holds them.
  QMap<QString, QList<qint64>> TableKeyIds() {
    QMap<QString, QList<qint64>> ids;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peek");
      db.setDatabaseName(files.registryPath());
      EXPECT_TRUE(db.open());
      QSqlQuery q(db);
      qint64 at = 1;
      const QStringList path =
          QStringList{"SOFTWARE", "Velmaron", "Strandix", "STANDARD_" + dbPath, "Tables"};
      for (const QString& part : path) {
        q.prepare("SELECT id FROM keys WHERE parent = ? AND name = ?");
        q.addBindValue(at);
        q.addBindValue(part);
        EXPECT_TRUE(q.exec() && q.next()) << part.toStdString();
        at = q.value(0).toLongLong();
      }
      q.prepare("SELECT id, name FROM keys WHERE parent = ? ORDER BY id");
      q.addBindValue(at);
      q.exec();
      QList<std::pair<qint64, QString>> tables;
      while (q.next()) tables.append({q.value(0).toLongLong(), q.value(1).toString()});
      for (const auto& [id, name] : tables) {
        QSqlQuery sub(db);
        sub.prepare(
            "WITH RECURSIVE s(id) AS (SELECT ? UNION ALL SELECT k.id FROM keys k JOIN s ON "
            "k.parent = s.id) SELECT id FROM s ORDER BY id");
        sub.addBindValue(id);
        sub.exec();
        while (sub.next()) ids[name].append(sub.value(0).toLongLong());
      }
    }
    QSqlDatabase::removeDatabase("peek");
    return ids;
  }
};

}  // namespace

TEST_F(CacheWrites, ACachedRunWritesNothing) {
  SaveShapedEntry();
  const QByteArray before = FileDigest(files.registryPath());
  {
    TDBStruct s;
    Connect(s, "FIX");
    ASSERT_EQ(s.LastLoadSource(), TStructureSource::Cache);
    // Values set to what they already are change nothing either.
    s.SetShowSQL(s.ShowSQL());
    s.FindTable("ORDERS")->OrderFields = QStringList{"t1.ORDER_NO"};
    TDBStruct again;  // connecting again to the same database reads, nothing more
    Connect(again, "FIX");
  }
  EXPECT_EQ(FileDigest(files.registryPath()), before);
  EXPECT_FALSE(QFileInfo::exists(files.registryPath() + "-wal"));
}

TEST_F(CacheWrites, ALargeStructureLoadsAsSavedAndWritesWhatChanged) {
  // Large enough to be read from the store on several connections, and its
  // tables' digests taken on several threads.
  QStringList schema{"BEGIN"};
  for (int i = 0; i < 2500; ++i)
    schema << QStringLiteral("CREATE TABLE T%1 (ID INTEGER PRIMARY KEY, NAME VARCHAR(20)%2)")
                  .arg(i, 4, 10, QLatin1Char('0'))
                  .arg(i ? QStringLiteral(", P_ID INTEGER REFERENCES T%1 (ID)")
                               .arg(i - 1, 4, 10, QLatin1Char('0'))
                         : QString());
  schema << "COMMIT";
  CreateSqliteDatabase(files.dir() + "/big.sqlite", schema);
  files.addAlias("BIG", "STANDARD", {"PATH=" + files.dir() + "/big.sqlite"});
  QString expected;
  {
    TDBStruct s;
    Connect(s, "BIG");
    ASSERT_EQ(s.LastLoadSource(), TStructureSource::Database);
    expected = ModelText(s.Tables());
  }
  const QByteArray saved = FileDigest(files.registryPath());
  {
    TDBStruct s;
    Connect(s, "BIG");
    ASSERT_EQ(s.LastLoadSource(), TStructureSource::Cache);
    EXPECT_EQ(ModelText(s.Tables()), expected);
  }
  EXPECT_EQ(FileDigest(files.registryPath()), saved) << "every table as it was";
  {
    TDBStruct s;
    Connect(s, "BIG");
    // Every table changed: each one's change must be told from its digest.
    for (TDepTableNode* t = s.Tables(); t; t = t->Next)
      s.FindField(t->TableName, "NAME")->FieldLabel = "Name of " + t->TableName;
    expected = ModelText(s.Tables());
  }
  TDBStruct s;
  Connect(s, "BIG");
  ASSERT_EQ(s.LastLoadSource(), TStructureSource::Cache);
  EXPECT_EQ(ModelText(s.Tables()), expected);
}

TEST_F(CacheWrites, OnlyTheChangedTablesAndOptionsAreWrittenInPlace) {
  SaveShapedEntry();
  const QMap<QString, QList<qint64>> before = TableKeyIds();
  QString expected;
  {
    TDBStruct s;
    Connect(s, "FIX");
    s.FindField("ORDERS", "SHIP_TO")->FieldLabel = "Shipped to";  // a label
    s.FindTable("PART")->OrderDesc = true;                        // a sort order
    Attach(s.FindTable("ITEMS")->Tree, BuildTreeByHand(s, s.FindTable("ITEMS"), 1));  // a new tree
    s.FindTable("CUSTOMER")->Tree->StateIndex = nsTableHidden;  // a hidden table
    s.SetShowSQL(true);
    expected = ModelText(s.Tables());
  }
  const QMap<QString, QList<qint64>> after = TableKeyIds();
  EXPECT_EQ(after.keys(), before.keys());
  for (const QString& table : before.keys()) {
    const bool changed = QStringList{"ORDERS", "PART", "ITEMS", "CUSTOMER"}.contains(table);
    // A table keeps its key, and so its place in the list, either way.
    EXPECT_EQ(after[table].first(), before[table].first()) << table.toStdString();
    if (changed)
      EXPECT_NE(after[table], before[table]) << table.toStdString();
    else
      EXPECT_EQ(after[table], before[table]) << table.toStdString();
  }

  TDBStruct s;
  Connect(s, "FIX");
  ASSERT_EQ(s.LastLoadSource(), TStructureSource::Cache);
  EXPECT_EQ(ModelText(s.Tables()), expected);
  EXPECT_TRUE(s.ShowSQL());
}

// Every value the entry stores, changed alone, reaches the store.
TEST_F(CacheWrites, EveryStoredChangeIsSaved) {
  const struct {
    const char* what;
    std::function<void(TDBStruct&)> change;
  } cases[] = {
      {"a field's label", [](TDBStruct& s) { s.FindField("PART", "DESCR")->FieldLabel = "Text"; }},
      {"a field's type", [](TDBStruct& s) { s.FindField("PART", "DESCR")->FieldType = 16; }},
      {"a field's width", [](TDBStruct& s) { s.FindField("PART", "DESCR")->Width = 41; }},
      {"a link key", [](TDBStruct& s) { s.FindField("PART", "DESCR")->LinkKey = true; }},
      {"a sort order", [](TDBStruct& s) { s.FindTable("ORDERS")->OrderFields << "t1.CUST_NO"; }},
      {"a sort direction", [](TDBStruct& s) { s.FindTable("ORDERS")->OrderDesc = true; }},
      {"a table's label", [](TDBStruct& s) { s.FindTable("ORDERS")->Tree->name = "Sales"; }},
      {"a hidden table",
       [](TDBStruct& s) { s.FindTable("ORDERS")->Tree->StateIndex = nsTableHidden; }},
      {"a hidden column",
       [](TDBStruct& s) { s.FindTable("ORDERS")->Tree->FirstChild->FirstChild->StateIndex++; }},
      {"a column's label in a tree",
       [](TDBStruct& s) { s.FindTable("ORDERS")->Tree->FirstChild->FirstChild->name = "No."; }},
      {"an unchecked master",
       [](TDBStruct& s) { s.FindTable("ORDERS")->Tree->FirstChild->Next->StateIndex++; }},
      {"a master's label",
       [](TDBStruct& s) { s.FindTable("ORDERS")->Tree->FirstChild->Next->name = "Buyer"; }},
      {"a tree dropped", [](TDBStruct& s) { Attach(s.FindTable("CUSTOMER")->Tree, TOwnedTree()); }},
      {"a link's name",
       [](TDBStruct& s) { s.FindTable("ORDERS")->MasterTables->DependentLinkName = "Buyer"; }},
      {"a constraint's text",
       [](TDBStruct& s) { s.FindTable("ORDERS")->MasterTables->ReferenceConstraint = "x = y"; }},
      {"a reference done",
       [](TDBStruct& s) { s.FindTable("ORDERS")->MasterTables->AlreadyDone = true; }},
      {"a navigation context",
       [](TDBStruct& s) {
         s.FindTable("ORDERS")->MasterTables->TreeList->WhereSt = "WHERE y = 2";
       }},
      {"a navigation context's tree",
       [](TDBStruct& s) { s.FindTable("ORDERS")->MasterTables->TreeList->Tree->StateIndex++; }},
      {"an option", [](TDBStruct& s) { s.SetTreeLocked(true); }},
  };
  const auto state = [](const TDBStruct& s) {
    return ModelText(s.Tables()) + QStringLiteral("TreeLocked=%1").arg(s.TreeLocked());
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      TRegistry reg;  // each case starts from a fresh read, shaped
      reg.DeleteKey(entryPath());
    }
    SaveShapedEntry();
    QString expected;
    {
      TDBStruct s;
      Connect(s, "FIX");
      ASSERT_EQ(s.LastLoadSource(), TStructureSource::Cache);
      const QString before = state(s);
      c.change(s);
      expected = state(s);
      ASSERT_NE(expected, before);
    }
    TDBStruct s;
    Connect(s, "FIX");
    EXPECT_EQ(state(s), expected);
  }
}

TEST_F(CacheWrites, AnEntryChangedByAnotherProgramIsWrittenWhole) {
  SaveShapedEntry();
  QString expected;
  {
    TDBStruct s;
    Connect(s, "FIX");
    {
      // Another program removes a table's key while this one runs.
      TRegistry reg;
      ASSERT_TRUE(reg.DeleteKey(entryPath() + "\\Tables\\CUSTOMER"));
    }
    s.FindField("ORDERS", "SHIP_TO")->FieldLabel = "Shipped to";
    expected = ModelText(s.Tables());
  }
  TDBStruct s;
  Connect(s, "FIX");
  ASSERT_EQ(s.LastLoadSource(), TStructureSource::Cache);
  EXPECT_EQ(ModelText(s.Tables()), expected);
}

TEST_F(CacheWrites, TablesTheStoreCannotTellApartAreCachedLikeAnyOther) {
  // SQLite tells quoted names apart by case only for non-ASCII letters, so
  // the twins here are told apart by an accent's case or a letter's beyond
  // the first 65,536 characters; a backslash and an
  // empty name cannot be keys as they stand either.
  CreateSqliteDatabase(files.dir() + "/twins.sqlite",
                       {"CREATE TABLE \"ÉTÉ\" (ID INTEGER PRIMARY KEY, A VARCHAR(10))",
                        "CREATE TABLE \"été\" (ID INTEGER PRIMARY KEY, B VARCHAR(10))",
                        "CREATE TABLE \"été~1\" (ID INTEGER PRIMARY KEY)",
                        "CREATE TABLE \"back\\slash\" (ID INTEGER PRIMARY KEY)",
                        "CREATE TABLE \"\" (ID INTEGER PRIMARY KEY)",
                        // Letters beyond the first 65,536, whose case the
                        // store folds as well.
                        "CREATE TABLE \"\U00010400\" (ID INTEGER PRIMARY KEY, C VARCHAR(10))",
                        "CREATE TABLE \"\U00010428\" (ID INTEGER PRIMARY KEY, D VARCHAR(10))",
                        "CREATE TABLE PLAIN (ID INTEGER PRIMARY KEY, "
                        "E_ID INTEGER REFERENCES \"été\" (ID))"});
  files.addAlias("TWINS", "STANDARD", {"PATH=" + files.dir() + "/twins.sqlite"});
  QString expected;
  {
    TDBStruct s;
    Connect(s, "TWINS");
    for (TDepTableNode* t = s.Tables(); t; t = t->Next) {
      t->OrderFields << "t1.ID";
      Attach(t->Tree, BuildTreeByHand(s, t, 0));
      t->Tree->name = "label of " + t->TableName;
    }
    expected = ModelText(s.Tables());
  }
  TDBStruct s;
  Connect(s, "TWINS");
  EXPECT_EQ(s.LastLoadSource(), TStructureSource::Cache);
  EXPECT_EQ(ModelText(s.Tables()), expected);

  TRegistry reg;
  const QString tables =
      "\\SOFTWARE\\Velmaron\\Strandix\\STANDARD_" + files.dir() + "/twins.sqlite\\Tables";
  ASSERT_TRUE(reg.OpenKey(tables, false));
  QStringList keys;
  reg.GetKeyNames(keys);
  // A key made for a table holds its exact name; names the store can hold
  // keep their form, with no value beside them.
  const struct {
    const char* key;
    const char* name;  // nullptr: no "TableName" value
  } expectedKeys[] = {{"~1", ""},
                      {"PLAIN", nullptr},
                      {"back/slash~1", "back\\slash"},
                      {"ÉTÉ~2", "ÉTÉ"},
                      {"été~3", "été"},
                      {"été~1", nullptr},
                      {"\U00010400~1", "\U00010400"},
                      {"\U00010428~2", "\U00010428"}};
  ASSERT_EQ(keys.size(), qsizetype(std::size(expectedKeys))) << keys.join(" | ").toStdString();
  for (qsizetype i = 0; i < keys.size(); ++i) {
    const auto& e = expectedKeys[i];
    EXPECT_EQ(keys[i], QString::fromUtf8(e.key));
    ASSERT_TRUE(reg.OpenKey(tables + "\\" + keys[i], false));
    if (e.name)
      EXPECT_EQ(reg.ReadString("TableName"), QString::fromUtf8(e.name)) << e.key;
    else
      EXPECT_FALSE(reg.ValueExists("TableName")) << e.key;
  }
}
