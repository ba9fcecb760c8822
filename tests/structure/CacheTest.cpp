/*
 * Saves a model shaped as a person would shape it, through explicit SaveStructure or by destroying
 * the TDBStruct, then connects again and checks that the load came from the cache with the same
 * model text, options, setter order and tree links. Other tests edit or break the saved entry
 * through TRegistry, or inject SQL into the store's file, and check that the model falls back to a
 * database read and the entry is deleted. The order is always save, then edit, then Connect.
 * Connect, entryPath, entryExists, files and dialogs come from SqliteFixture.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "SqliteFixture.h"
#include "components/structure/CacheEntryNames.h"
#include "platform/store/Registry.h"

using namespace strandix;
using namespace strandix::testing;

namespace {

// Adds to SqliteFixture a fixed shaping of the FIX schema, a way to rewrite the saved entry, and
// one saving step that the tests below share.
class Cache : public SqliteFixture {
 protected:
  // Shapes the model as a person would through the views.
  static void Shape(TDBStruct& s) {
    // Every table but NOTE gets a tree built with BuildTreeByHand; NOTE is how the empty "Tree
    // view" key of the entry layout test comes about.
    for (TDepTableNode* t = s.Tables(); t; t = t->Next) {
      if (t->TableName == "NOTE") continue;  // stays without a tree
      Attach(t->Tree, BuildTreeByHand(s, t, 2));
    }
    // Results are used without a null check, so Shape holds only for a schema that has ORDERS,
    // CUSTOMER, PART and ITEMS.
    TDepTableNode* orders = s.FindTable("ORDERS");
    orders->OrderFields << "t1.ORDER_DATE"
                        << "t2.NAME";
    orders->OrderDesc = true;
    orders->Tree->name = "Orders of the year";
    s.FindField("ORDERS", "SHIP_TO")->FieldLabel = "Shipped to";
    // The first master reference of ORDERS is taken to be the one to CUSTOMER, as its constraint
    // text below says.
    TMasterTableNode* toCustomer = orders->MasterTables;
    toCustomer->DependentLinkName = "Buyer";
    toCustomer->ReferenceConstraint = "ORDERS.CUST_NO = CUSTOMER.CUST_NO";
    toCustomer->AlreadyDone = true;
    // Two navigation contexts on one reference, the first with a deeper tree.
    TChainBuilder<TListTVNode> contexts;
    TListTVNode* c1 = contexts.Append(NewRecord<TListTVNode>());
    c1->FromSt = "FROM x";
    c1->WhereSt = "WHERE y = 1";
    c1->TableName = "CUSTOMER";
    Attach(c1->Tree, BuildTreeByHand(s, s.FindTable("CUSTOMER"), 1));
    TListTVNode* c2 = contexts.Append(NewRecord<TListTVNode>());
    c2->TableName = "CUSTOMER";
    Attach(c2->Tree, BuildTreeByHand(s, s.FindTable("CUSTOMER"), 0));
    // Only the second context is hidden, so a reload must keep StateIndex per context and not per
    // reference.
    c2->Tree->StateIndex = nsTableHidden;
    Attach(toCustomer->TreeList, contexts.Take());
    s.FindTable("PART")->Tree->StateIndex = nsTableHidden;
    // A saved master node that matches no reference: no reference, no children.
    TTVNode* root = s.FindTable("ITEMS")->Tree;
    // The orphan goes after the last existing child, so the walk reaches the end of the sibling
    // chain first.
    TTVNode* last = root->FirstChild;
    while (last->Next) last = last->Next;
    TTVNode* orphan = AppendNew(root->FirstChild, last);
    orphan->name = orphan->InternalName = "t9 : NOWHERE (x)";
    orphan->StateIndex = nsMasterUnchecked;
    // Parent is set by hand; AppendNew is given only the sibling chain.
    orphan->Parent = root;
  }

  // Rewrites one part of the saved entry through the store.
  template <typename Edit>
  void EditEntry(Edit edit) {
    // The key is opened without creating it, so a missing entry fails the assertion. The edit runs
    // relative to the entry key, and Commit writes it.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(entryPath(), false));
    edit(reg);
    reg.Commit();
  }

  // Sets ShowSQL on, OuterJoin off, Extended on and TreeLocked on before saving; the layout and
  // ignored-entry tests check these values.
  void SaveShapedEntry() {
    TDBStruct s;
    Connect(s, "FIX");
    Shape(s);
    s.SetShowSQL(true);
    s.SetOuterJoin(false);
    s.SetExtended(true);
    s.SetTreeLocked(true);
    s.SaveStructure();
  }
};

}  // namespace

TEST_F(Cache, WrittenEntryReadsBackAsTheSameModel) {
  QString before;
  {
    TDBStruct s;
    Connect(s, "FIX");
    Shape(s);
    s.SetShowSQL(true);
    s.SetOuterJoin(false);
    s.SetExtended(true);
    s.SetPreFiltered(true);
    s.SetShowPrimaryKeyFields(false);
    before = ModelText(s.Tables());
  }  // written on destruction
  ASSERT_TRUE(entryExists());

  TDBStruct s;
  // Only ShowSQL and Extended have handlers, so the events show which of the load's setters fire
  // them and in what order.
  std::vector<QString> events;
  s.OnSetShowSQL = [&](QObject*) { events.push_back("ShowSQL"); };
  s.OnSetExtended = [&](QObject*) { events.push_back("Extended"); };
  // The view is attached before Connect, and its calls are cleared, so that it records only the
  // setters that the load itself makes.
  TRecordingView view;
  view.SetDBStruct(&s);
  view.calls.clear();
  Connect(s, "FIX");
  EXPECT_EQ(s.LastLoadSource(), TStructureSource::Cache);
  EXPECT_EQ(ModelText(s.Tables()), before);
  EXPECT_TRUE(s.ShowSQL());
  EXPECT_FALSE(s.OuterJoin());
  EXPECT_TRUE(s.Extended());
  EXPECT_TRUE(s.PreFiltered());
  EXPECT_FALSE(s.ShowPrimaryKeyFields());
  // Options come through the setters in the stored order, Extended last.
  EXPECT_EQ(view.calls, (QStringList{"SetShowPrimaryKeyFields(0)", "SetPreFiltered(1)",
                                     "SetShowSQL(1)", "SetOuterJoin(0)", "SetExtended(1)"}));
  EXPECT_EQ(events, (std::vector<QString>{"ShowSQL", "Extended"}));
  // Trees are tied to the new records.
  const TDepTableNode* orders = s.FindTable("ORDERS");
  // The second child of the reloaded tree must point at the new master reference record, not at
  // one from the destroyed model.
  EXPECT_EQ(orders->Tree->FirstChild->Next->MasterTable, orders->MasterTables);
  EXPECT_EQ(s.FindTableByTree(orders->Tree), orders);
  EXPECT_TRUE(dialogs.progressWindows.size() == 1);  // only the first, reading connection
  QStringList list;
  s.GetTableList(list);
  // The test expects the table list to use the tree's label in place of ORDERS, and to leave out
  // PART, which Shape hid.
  EXPECT_TRUE(list.contains("Orders of the year"));
  EXPECT_FALSE(list.contains("PART"));
}

namespace {

// Writes an entry kept as rows (key path below the entry, value name, value,
// in the order the keys were made) under entry, as the program that wrote
// them left it in its store.
void ImportEntry(const QString& rowsFile, const QString& entry) {
  // Only lines that start with INSERT are run, against an in-memory table; any other line in the
  // rows file is skipped.
  QFile f(rowsFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << rowsFile.toStdString();
  {
    // The connection has a name of its own and is removed only after the scope has ended, so no
    // query object still uses it.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "entry-rows");
    db.setDatabaseName(":memory:");
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE TABLE entry(path TEXT, name TEXT, v)"));
    for (const QByteArray& line : f.readAll().split('\n')) {
      if (!line.startsWith("INSERT")) continue;
      ASSERT_TRUE(q.exec(QString::fromUtf8(line))) << line.data();
    }
    // ORDER BY rowid replays the keys in file order. typeof(v) picks WriteInteger or WriteString,
    // so each value keeps its stored kind.
    ASSERT_TRUE(q.exec("SELECT path, name, v, typeof(v) FROM entry ORDER BY rowid"));
    TRegistry reg;
    while (q.next()) {
      ASSERT_TRUE(reg.OpenKey(entry + q.value(0).toString(), true));
      // A row with a null name only creates its key.
      if (q.value(1).isNull()) continue;
      if (q.value(3).toString() == "integer")
        reg.WriteInteger(q.value(1).toString(), q.value(2).toInt());
      else
        reg.WriteString(q.value(1).toString(), q.value(2).toString());
    }
    reg.Commit();
  }
  QSqlDatabase::removeDatabase("entry-rows");
}

}  // namespace

// The fixture's entry as release 1.43 wrote it before entries were read in
// one pass (the FIX schema shaped as Shape does, with the options of
// SaveShapedEntry): it loads as the model it was written from.
TEST_F(Cache, EntryWrittenByEarlierReleaseLoadsUnchanged) {
  QString expected;
  {
    TDBStruct s;
    Connect(s, "FIX");
    Shape(s);
    expected = ModelText(s.Tables());
    // The model is emptied before destruction, so the entry that is read below comes only from the
    // imported rows.
    s.FreeTables();  // nothing to save
  }
  ImportEntry(QStringLiteral(STRANDIX_STRUCTURE_FIXTURES) + "/shaped-entry.sql", entryPath());

  TDBStruct s;
  Connect(s, "FIX");
  ASSERT_EQ(s.LastLoadSource(), TStructureSource::Cache);
  EXPECT_EQ(ModelText(s.Tables()), expected);
  EXPECT_TRUE(s.ShowSQL());
  EXPECT_FALSE(s.OuterJoin());
  EXPECT_TRUE(s.Extended());
  EXPECT_TRUE(s.TreeLocked());
  const TDepTableNode* orders = s.FindTable("ORDERS");
  EXPECT_EQ(orders->Tree->FirstChild->Next->MasterTable, orders->MasterTables);
  // The navigation context's tree must point at the reloaded CUSTOMER record.
  EXPECT_EQ(orders->MasterTables->TreeList->Tree->Table, s.FindTable("CUSTOMER"));
}

TEST_F(Cache, ThirtyFieldsAreA0ToD1InOrder) {
  QStringList columns;
  // The names are zero-padded to two digits, so that i = 7 gives "C07 INTEGER" and i = 30 gives
  // "C30 INTEGER".
  for (int i = 1; i <= 30; ++i) columns << QStringLiteral("C%1 INTEGER").arg(i, 2, 10, QChar('0'));
  CreateSqliteDatabase(files.dir() + "/wide.sqlite",
                       {"CREATE TABLE WIDE (" + columns.join(", ") + ")"});
  files.addAlias("WIDE", "STANDARD", {"PATH=" + files.dir() + "/wide.sqlite"});
  {
    TDBStruct s;
    Connect(s, "WIDE");
  }

  TRegistry reg;
  // The entry key is the alias driver "STANDARD", an underscore and the database path; the field
  // keys lie under Tables\WIDE\Fields.
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Velmaron\\Strandix\\STANDARD_" + files.dir() +
                              "/wide.sqlite\\Tables\\WIDE\\Fields",
                          false));
  QStringList names;
  reg.GetKeyNames(names);
  QStringList expected;
  // Field keys are a letter then a digit: A0 to Z0 for the first 26 fields, then A1 to D1 for
  // fields 27 to 30, so D1 must hold C30.
  for (char c = 'A'; c <= 'Z'; ++c) expected << QString(c) + "0";
  expected << "A1"
           << "B1"
           << "C1"
           << "D1";
  EXPECT_EQ(names, expected);
  ASSERT_TRUE(reg.OpenKey("D1", false));
  EXPECT_EQ(reg.ReadString("FieldName"), "C30");

  TDBStruct s;
  Connect(s, "WIDE");
  ASSERT_EQ(s.LastLoadSource(), TStructureSource::Cache);
  int n = 0;
  // The reload must give the fields back in column order, C01 to C30, and no more than 30.
  for (const TDepFieldNode* f = s.Tables()->Fields; f; f = f->Next)
    EXPECT_EQ(f->FieldName, QStringLiteral("C%1").arg(++n, 2, 10, QChar('0')));
  EXPECT_EQ(n, 30);
}

TEST_F(Cache, EntryLayoutNamesAndKinds) {
  SaveShapedEntry();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(entryPath() + "\\Options", false));
  EXPECT_EQ(reg.ReadInteger("Release"), 1);
  EXPECT_EQ(reg.ReadInteger("SubRelease"), 43);
  EXPECT_TRUE(reg.ValueExists("0uterJoin"));  // the digit zero
  EXPECT_FALSE(reg.ValueExists("OuterJoin"));
  // It is 0 because SaveShapedEntry turns OuterJoin off.
  EXPECT_EQ(reg.ReadInteger("0uterJoin"), 0);
  EXPECT_EQ(reg.ReadInteger("ShowSQL"), 1);
  const QString orders = entryPath() + "\\Tables\\ORDERS";
  for (const char* key :
       {"OrderFields", "Fields", "Tree view", "Master tables", "Master tables\\A0\\Tree view",
        "Master tables\\A0\\OrderFields", "Master tables\\A0\\Fields\\A0", "Tree view\\Fields\\A0",
        "Tree view\\Master tables\\A0\\Fields\\A0"})
    EXPECT_TRUE(reg.KeyExists(orders + "\\" + key)) << key;
  // A table without a tree: an empty "Tree view" key.
  ASSERT_TRUE(reg.OpenKey(entryPath() + "\\Tables\\NOTE\\Tree view", false));
  EXPECT_FALSE(reg.HasSubKeys());
  EXPECT_FALSE(reg.ValueExists("Name"));
  ASSERT_TRUE(reg.OpenKey(orders + "\\Tree view\\Master tables\\A0", false));
  EXPECT_EQ(reg.ReadString("InternalName"), "t2 : CUSTOMER (cust_no)");
  EXPECT_EQ(reg.ReadInteger("StateIndex"), 2);
  ASSERT_TRUE(reg.OpenKey(orders + "\\Master tables\\A0\\Tree view\\A0", false));
  EXPECT_EQ(reg.ReadString("FromSt"), "FROM x");
  EXPECT_EQ(reg.ReadString("TableName"), "CUSTOMER");
  EXPECT_EQ(reg.ReadString("Name"), "t1 : CUSTOMER");
}

namespace {
// One way to break a saved entry: a label for the failure output and an edit applied at the
// entry's path.
struct TBrokenEntry {
  const char* what;
  std::function<void(TRegistry&, const QString& entry)> edit;
};
}  // namespace

// Each case must lead to a database read, with the entry deleted, six tables, no tree on ORDERS
// and the plain link key on CUST_NO.
TEST_F(Cache, UnusableEntriesFallBackToTheDatabaseAndAreDeleted) {
  const QList<TBrokenEntry> cases{
      {"no entry", [](TRegistry& r, const QString& e) { r.DeleteKey(e); }},
      {"release 1.38",
       [](TRegistry& r, const QString& e) {
         // SubRelease 38 is refused while 39 loads (see Release139IsLoaded), so the lowest
         // accepted sub-release lies between them.
         r.OpenKey(e + "\\Options", false);
         r.WriteInteger("SubRelease", 38);
       }},
      {"no Release value",
       [](TRegistry& r, const QString& e) {
         r.DeleteKey(e + "\\Options");
         r.OpenKey(e + "\\Options", true);
         // All nine options are rewritten as booleans, but Release and SubRelease are left out.
         for (const char* n :
              {"ShowPrimaryKeyFields", "ShowForeignKeyFields", "Prefiltered", "Selection",
               "ShowTree", "TreeLocked", "ShowSQL", "0uterJoin", "Extended"})
           r.WriteBool(n, QString(n) == "ShowSQL" || QString(n) == "Extended");
       }},
      {"missing StateIndex of a tree node",
       [](TRegistry& r, const QString& e) {
         const QString node = e + "\\Tables\\ORDERS\\Tree view\\Fields\\B0";
         r.DeleteKey(node);
         // The node is recreated with its names but without StateIndex.
         r.OpenKey(node, true);
         r.WriteString("name", "x");
         r.WriteString("InternalName", "t1.CUST_NO");
       }},
      {"missing Width of a field",
       [](TRegistry& r, const QString& e) {
         const QString f = e + "\\Tables\\CUSTOMER\\Fields\\A0";
         r.DeleteKey(f);
         r.OpenKey(f, true);
         r.WriteString("FieldName", "CUST_NO");
       }},
      {"Width stored as text",
       [](TRegistry& r, const QString& e) {
         r.OpenKey(e + "\\Tables\\CUSTOMER\\Fields\\A0", false);
         // The value is the same but stored as text, so the kind of a value matters and not only
         // its content.
         r.WriteString("Width", "10");
       }},
      {"missing Master tables key",
       [](TRegistry& r, const QString& e) { r.DeleteKey(e + "\\Tables\\ITEMS\\Master tables"); }},
      {"missing option value",
       [](TRegistry& r, const QString& e) {
         r.DeleteKey(e + "\\Options");
         r.OpenKey(e + "\\Options", true);
         r.WriteBool("ShowPrimaryKeyFields", false);
       }},
  };
  for (const TBrokenEntry& c : cases) {
    // The entry is saved again each round, because the failed load of the case before deleted it.
    SaveShapedEntry();
    EditEntry([&](TRegistry& r) { c.edit(r, entryPath()); });
    TDBStruct s;
    Connect(s, "FIX");
    EXPECT_EQ(s.LastLoadSource(), TStructureSource::Database) << c.what;
    EXPECT_FALSE(entryExists()) << c.what;
    EXPECT_EQ(NormalizedStructure(s.Tables()).count("TABLE"), 6) << c.what;
    // A null tree shows that nothing of the shaped entry reached the model.
    EXPECT_EQ(s.FindTable("ORDERS")->Tree, nullptr) << c.what;
    EXPECT_TRUE(s.FindField("CUSTOMER", "CUST_NO")->LinkKey) << c.what;
  }
}

TEST_F(Cache, OptionsOfAnIgnoredEntryStayApplied) {
  SaveShapedEntry();  // ShowSQL on, Extended on, OuterJoin off
  EditEntry([](TRegistry& r) {
    // The path is relative to the entry key that EditEntry opened.
    r.OpenKey("Options", false);
    r.WriteInteger("SubRelease", 38);
  });
  TDBStruct s;
  Connect(s, "FIX");
  EXPECT_EQ(s.LastLoadSource(), TStructureSource::Database);
  EXPECT_TRUE(s.ShowSQL());
  EXPECT_FALSE(s.OuterJoin());
  EXPECT_TRUE(s.TreeLocked());
  EXPECT_FALSE(s.Extended());  // held back, then dropped with the entry
}

TEST_F(Cache, Release139IsLoaded) {
  SaveShapedEntry();
  EditEntry([](TRegistry& r) {
    r.OpenKey("Options", false);
    r.WriteInteger("SubRelease", 39);
  });
  TDBStruct s;
  Connect(s, "FIX");
  EXPECT_EQ(s.LastLoadSource(), TStructureSource::Cache);
}

TEST_F(Cache, FailingSaveLeavesNoEntry) {
  SaveShapedEntry();
  ASSERT_TRUE(entryExists());
  {
    // The store's file refuses one value, as a full disk would refuse a write.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "inject");
    db.setDatabaseName(files.registryPath());
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    // The trigger aborts any insert into the store's vals table whose value is 'BOOM', and only
    // that insert.
    ASSERT_TRUE(
        q.exec("CREATE TRIGGER refuse BEFORE INSERT ON vals WHEN NEW.v = 'BOOM' "
               "BEGIN SELECT RAISE(ABORT, 'disk full'); END"))
        << q.lastError().text().toStdString();
    // The connection is closed, and removeDatabase follows after the scope, so the store sees a
    // file without a foreign open connection.
    db.close();
  }
  QSqlDatabase::removeDatabase("inject");
  TDBStruct s;
  Connect(s, "FIX");
  ASSERT_EQ(s.LastLoadSource(), TStructureSource::Cache);
  // The label makes the save's write hit the trigger.
  s.FindField("ORDERS", "SHIP_TO")->FieldLabel = "BOOM";
  // A failed save must not throw to the caller.
  EXPECT_NO_THROW(s.SaveStructure());
  EXPECT_FALSE(entryExists());  // neither a half entry nor the old one

  s.FindField("ORDERS", "SHIP_TO")->FieldLabel = "Ship to";
  // The trigger stays in place; only a value of 'BOOM' is refused, so an ordinary label saves.
  s.SaveStructure();  // the next save works again
  EXPECT_TRUE(entryExists());
}

TEST_F(Cache, EmptyStructureLeavesTheEntryAlone) {
  SaveShapedEntry();
  TDBStruct s;
  Connect(s, "FIX");
  // An emptied model saves nothing, so the entry from SaveShapedEntry must survive.
  s.FreeTables();
  s.SaveStructure();
  EXPECT_TRUE(entryExists());
}

TEST_F(Cache, SwitchingDatabasesSavesTheOneLeftFirst) {
  CreateSqliteDatabase(files.dir() + "/second.sqlite", {"CREATE TABLE OTHER (ID INTEGER)"});
  files.addAlias("SECOND", "STANDARD", {"PATH=" + files.dir() + "/second.sqlite"});
  TDBStruct s;
  Connect(s, "FIX");
  EXPECT_FALSE(entryExists());  // a read from the database leaves no entry
  s.FindTable("ORDERS")->OrderFields << "t1.ORDER_NO";
  bool firstSavedBeforeSecondRead = false;
  dialogs.progressWindows.clear();
  s.OnSetShowSQL = nullptr;
  Connect(s, "SECOND");
  // No save was called, so an entry now shows that connecting to SECOND saved the FIX model first.
  firstSavedBeforeSecondRead = entryExists();
  EXPECT_TRUE(firstSavedBeforeSecondRead);
  EXPECT_EQ(s.Tables()->TableName, "OTHER");
  // The cache key follows the new connection: the driver, an underscore and the second database's
  // path.
  EXPECT_EQ(s.CacheKey(), "STANDARD_" + files.dir() + "/second.sqlite");

  Connect(s, "FIX");
  EXPECT_EQ(s.LastLoadSource(), TStructureSource::Cache);
  // The order field that was added before the switch is in the entry that the switch saved.
  EXPECT_EQ(s.FindTable("ORDERS")->OrderFields, QStringList{"t1.ORDER_NO"});
}
