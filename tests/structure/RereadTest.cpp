// Reading the structure again: the views let go first, the new structure
// replaces the old one only when the read succeeded, and a failed read leaves
// the structure and its cache entry as they were.
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>

#include "SqliteFixture.h"
#include "platform/engine/EngineErrors.h"

using namespace strandix;
using namespace strandix::testing;

namespace {

// Adds helpers that shape a cached structure and change the fixture database behind its back.
class Reread : public SqliteFixture {
 protected:
  // A cached, shaped structure in memory, with a view showing ORDERS.
  void ConnectShaped(TDBStruct& s, TRecordingView& view) {
    {
      // A first component builds a tree and an order on ORDERS. It is destroyed at the end of the
      // scope, which saves that shaped structure to the entry.
      TDBStruct first;
      Connect(first, "FIX");
      TDepTableNode* orders = first.FindTable("ORDERS");
      Attach(orders->Tree, BuildTreeByHand(first, orders, 1));
      orders->Tree->name = "Orders of the year";
      orders->OrderFields << "t1.ORDER_DATE";
    }
    // The second connect loads from the cache, so s holds the shaped ORDERS.
    Connect(s, "FIX");
    ASSERT_EQ(s.LastLoadSource(), TStructureSource::Cache);
    view.SetDBStruct(&s);
    view.SetTableName("ORDERS");
    // Cleared so that a test sees only the calls that the reread makes.
    view.calls.clear();
  }

  // The inner scope destroys db and q before removeDatabase, because Qt keeps a connection that is
  // still referenced and warns about it.
  void RunOnFixture(const QString& sql) {
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "change");
      db.setDatabaseName(dbPath);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    QSqlDatabase::removeDatabase("change");
  }
};

}  // namespace

TEST_F(Reread, TheViewsLetGoThenTheNewStructureReplacesTheOld) {
  TDBStruct s;
  TRecordingView view;
  ConnectShaped(s, view);
  RunOnFixture(
      "CREATE TABLE SHIPMENT (ID INTEGER PRIMARY KEY, ORDER_NO INTEGER "
      "REFERENCES ORDERS (ORDER_NO))");
  // Cleared so that the count below covers only the reread.
  dialogs.progressWindows.clear();

  s.RereadStructure();
  EXPECT_EQ(view.calls,
            (QStringList{"CloseView", "ClearHistory", "ClearTreeItems", "SetTableName()"}));
  EXPECT_EQ(s.LastLoadSource(), TStructureSource::Database);
  // The reread reads the database, opening one progress window.
  EXPECT_EQ(dialogs.progressWindows.size(), 1);
  EXPECT_TRUE(s.FindField("SHIPMENT", "ORDER_NO")->ForeignKey);
  EXPECT_TRUE(s.FindField("ORDERS", "ORDER_NO")->LinkKey) << "link keys marked on the new list";
  const TDepTableNode* orders = s.FindTable("ORDERS");
  EXPECT_EQ(orders->Tree, nullptr) << "labels and trees are read afresh";
  EXPECT_TRUE(orders->OrderFields.isEmpty());
  // A successful reread deletes the old entry. Nothing is saved until SaveStructure.
  EXPECT_FALSE(entryExists()) << "the entry of the old structure is gone";

  const QString fresh = ModelText(s.Tables());
  // Saving and connecting again must give back exactly what was read.
  s.SaveStructure();
  TDBStruct again;
  Connect(again, "FIX");
  EXPECT_EQ(again.LastLoadSource(), TStructureSource::Cache);
  EXPECT_EQ(ModelText(again.Tables()), fresh);
}

TEST_F(Reread, AFailedReadKeepsTheStructureAndItsEntry) {
  const struct {
    const char* what;
    std::function<void()> damage;
    QString says;
  } cases[] = {
      {"the file is no database",
       [&] {
         QFile db(dbPath);
         ASSERT_TRUE(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
         db.write(QByteArray("not a database at all\n").repeated(300));
       },
       dbPath},
      {"a reference to a table that is not there",
       [&] {
         RunOnFixture(
             "CREATE TABLE DANGLING (ID INTEGER PRIMARY KEY, G INTEGER "
             "REFERENCES GHOST (ID))");
       },
       "Table 'GHOST' not found"},
  };
  // Each case rebuilds the database and deletes the entry, so no case sees what an earlier one
  // left.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(dbPath);
    // Rebuild the fixture database so each case starts from an intact file.
    CreateSqliteDatabase(dbPath, FixtureSchema());
    {
      TRegistry reg;  // and an entry written afresh
      reg.DeleteKey(entryPath());
    }
    TDBStruct s;
    TRecordingView view;
    ConnectShaped(s, view);
    const QString before = ModelText(s.Tables());
    const TDepTableNode* ordersBefore = s.FindTable("ORDERS");
    // The damage comes after shaping, so the cache holds the good structure and only the reread
    // meets the fault.
    c.damage();

    try {
      s.RereadStructure();
      ADD_FAILURE() << "the read succeeded";
    } catch (const std::exception& e) {
      // The message names the path for a broken file, or the missing table for a dangling
      // reference.
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.says)) << e.what();
    }
    // The views are let go before the read, so they receive their calls even when it fails.
    EXPECT_EQ(view.calls,
              (QStringList{"CloseView", "ClearHistory", "ClearTreeItems", "SetTableName()"}));
    // The same pointer shows that the old records were kept, not rebuilt.
    EXPECT_EQ(s.FindTable("ORDERS"), ordersBefore) << "the same records";
    EXPECT_EQ(ModelText(s.Tables()), before);
    // The source still reports the cached load that produced the kept structure.
    EXPECT_EQ(s.LastLoadSource(), TStructureSource::Cache);
    ASSERT_TRUE(entryExists());

    TDBStruct later;  // the entry still holds the shaped structure
    Connect(later, "FIX");
    EXPECT_EQ(later.LastLoadSource(), TStructureSource::Cache);
    EXPECT_EQ(ModelText(later.Tables()), before);
  }
}
