/*
 * Tests how TDBStruct reads a SQLite database's structure through the alias FIX that SqliteFixture
 * sets up. Each test connects a fresh component and checks three things: the tables it builds, the
 * progress window recorded by TRecordingDialogs, and the store entry. The expected model comes
 * from NormalizedStructure, so the order of the lists does not matter. Other tests cover failing
 * reads, case folding of names, rereading while views are attached, and connecting before or
 * during loading.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "SqliteFixture.h"
#include "components/model/StrandixError.h"
#include "platform/engine/EngineErrors.h"
#include "platform/store/Registry.h"

using namespace strandix;
using namespace strandix::testing;

namespace {

// Expected NormalizedStructure text for FixtureSchema, with tables and masters sorted by
// upper-case name. Width appears only for type 1 fields. Each block ends with its joined MASTER
// lines plus a newline, so a table without masters ends in a blank line and ITEMS runs straight
// into TABLE NOTE. ORDERS gets one MASTER line per foreign key. PART's pairs follow the declared
// key order (PART_B, PART_A).
const char* kFixtureModel =
    "TABLE CONTACT\n"
    " FIELD CONTACT_ID type=3 req=1 width=- pk=0 fk=0 link=0\n"
    " FIELD EMAIL type=1 req=1 width=60 pk=1 fk=0 link=0\n"
    " FIELD PHONE type=1 req=0 width=20 pk=0 fk=0 link=0\n"
    "\n"
    "TABLE CUSTOMER\n"
    " FIELD CUST_NO type=3 req=1 width=- pk=1 fk=0 link=1\n"
    " FIELD NAME type=1 req=1 width=30 pk=0 fk=0 link=0\n"
    " FIELD CITY type=1 req=0 width=20 pk=0 fk=0 link=0\n"
    "\n"
    "TABLE ITEMS\n"
    " FIELD ORDER_NO type=3 req=1 width=- pk=1 fk=1 link=0\n"
    " FIELD ITEM_NO type=3 req=1 width=- pk=1 fk=0 link=0\n"
    " FIELD PART_A type=3 req=1 width=- pk=0 fk=1 link=0\n"
    " FIELD PART_B type=3 req=1 width=- pk=0 fk=1 link=0\n"
    " FIELD QTY type=3 req=0 width=- pk=0 fk=0 link=0\n"
    " MASTER ORDERS ORDER_NO->ORDER_NO\n"
    " MASTER PART PART_B->PART_B PART_A->PART_A\n"
    "TABLE NOTE\n"
    " FIELD TEXT_LINE type=1 req=0 width=80 pk=0 fk=0 link=0\n"
    "\n"
    "TABLE ORDERS\n"
    " FIELD ORDER_NO type=3 req=1 width=- pk=1 fk=0 link=1\n"
    " FIELD CUST_NO type=3 req=1 width=- pk=0 fk=1 link=0\n"
    " FIELD SHIP_TO type=3 req=0 width=- pk=0 fk=1 link=0\n"
    " FIELD ORDER_DATE type=9 req=0 width=- pk=0 fk=0 link=0\n"
    " MASTER CUSTOMER CUST_NO->CUST_NO\n"
    " MASTER CUSTOMER SHIP_TO->CUST_NO\n"
    "TABLE PART\n"
    " FIELD PART_A type=3 req=1 width=- pk=1 fk=0 link=1\n"
    " FIELD PART_B type=3 req=1 width=- pk=1 fk=0 link=1\n"
    " FIELD DESCR type=1 req=0 width=40 pk=0 fk=0 link=0\n"
    "\n";

// Adds nothing. Each test gets the fixture's private store, alias file, dialog recorder and
// database.
class ReadStructure : public SqliteFixture {};

}  // namespace

TEST_F(ReadStructure, FixtureModelWithProgressPerTable) {
  TDBStruct s;
  Connect(s, "FIX");
  EXPECT_EQ(s.Dialect(), "STANDARD");
  // The cache key is the dialect, an underscore and the database path, which is also the tail of
  // entryPath().
  EXPECT_EQ(s.CacheKey(), "STANDARD_" + dbPath);
  // The private store starts empty, so the first connect must read the database.
  EXPECT_EQ(s.LastLoadSource(), TStructureSource::Database);
  EXPECT_EQ(NormalizedStructure(s.Tables()), kFixtureModel);
  // Nothing but the structure's own facts on a fresh read.
  for (const TDepTableNode* t = s.Tables(); t; t = t->Next) {
    EXPECT_EQ(t->Tree, nullptr);
    EXPECT_TRUE(t->OrderFields.isEmpty());
    // A fresh read sets each label to the field's own name.
    for (const TDepFieldNode* f = t->Fields; f; f = f->Next) EXPECT_EQ(f->FieldLabel, f->FieldName);
  }
  // showProgress records caption|label|maximum, and the maximum here equals the six fixture
  // tables.
  EXPECT_EQ(dialogs.progressWindows, QStringList{" Please Wait ...|Reading database structure.|6"});
  // setPosition was called five times, ending at the maximum.
  EXPECT_EQ(dialogs.positions, (QList<int>{2, 3, 4, 5, 6}));
  // Zero means the reader deleted the handle it got, since the handle's destructor decrements the
  // count.
  EXPECT_EQ(dialogs.progressOpen, 0);
  EXPECT_EQ(s.ServerVersion(), 0);
}

TEST_F(ReadStructure, EmptyDatabaseShowsNoProgressWindow) {
  // A database with no statements has no tables.
  CreateSqliteDatabase(files.dir() + "/empty.sqlite", {});
  files.addAlias("EMPTY", "STANDARD", {"PATH=" + files.dir() + "/empty.sqlite"});
  TDBStruct s;
  Connect(s, "EMPTY");
  EXPECT_EQ(s.Tables(), nullptr);
  EXPECT_TRUE(dialogs.progressWindows.isEmpty());
  // GetTableList must clear the list it is given, not append to it.
  QStringList list{"stale"};
  s.GetTableList(list);
  EXPECT_TRUE(list.isEmpty());
}

// SQLite accepts the dangling REFERENCES, so the error comes from the structure reader resolving
// masters.
TEST_F(ReadStructure, MasterMissingFromTheListFailsTheLoad) {
  // SQLite takes a reference to a table that does not exist.
  CreateSqliteDatabase(files.dir() + "/ghost.sqlite",
                       {"CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY, G INTEGER "
                        "REFERENCES GHOST (ID))"});
  files.addAlias("GHOST", "STANDARD", {"PATH=" + files.dir() + "/ghost.sqlite"});
  TDBStruct s;
  try {
    Connect(s, "GHOST");
    // Reached only if Connect returned without throwing.
    FAIL() << "no error";
  } catch (const EStrandixError& e) {
    // The exact text, including the trailing "\n\r" line break, is part of the contract.
    EXPECT_EQ(e.Message(), "Table 'GHOST' not found\n\rTry to read structure again.");
  }
}

// SQLite reads names without regard to the case of A..Z only. A reference
// written in another case than the declarations finds its table and its
// fields, while tables whose names differ beyond A..Z stay two.
TEST_F(ReadStructure, SqliteNamesFoldOnlyTheCaseOfAToZ) {
  const QString path = files.dir() + "/case.sqlite";
  CreateSqliteDatabase(
      path,
      {"CREATE TABLE customer (cust_no INTEGER NOT NULL PRIMARY KEY, name TEXT)",
       "CREATE TABLE orders (order_no INTEGER PRIMARY KEY, cust_no INTEGER, "
       "FOREIGN KEY (CUST_NO) REFERENCES CUSTOMER (CUST_NO))",
       QString::fromUtf8("CREATE TABLE \"Äpfel\" (id INTEGER PRIMARY KEY)"),
       QString::fromUtf8(
           "CREATE TABLE \"äpfel\" (ID INTEGER PRIMARY KEY, x INTEGER REFERENCES \"Äpfel\")")});
  files.addAlias("CASE", "STANDARD", {"PATH=" + path});
  TDBStruct s;
  Connect(s, "CASE");
  // orders references CUSTOMER (CUST_NO) in upper case, yet the lower-case cust_no is still marked
  // as a link key.
  EXPECT_TRUE(s.FindField("customer", "cust_no")->LinkKey);
  EXPECT_TRUE(s.FindField("orders", "cust_no")->ForeignKey);
  // The lookup folds case, but the name keeps the case it was declared with.
  EXPECT_EQ(s.FindTable("CUSTOMER")->TableName, "customer");
  const TDepTableNode* upper = s.FindTable(QString::fromUtf8("Äpfel"));
  const TDepTableNode* lower = s.FindTable(QString::fromUtf8("äpfel"));
  // Ä and ä differ outside A..Z, so they remain two tables.
  EXPECT_NE(upper, lower);
  // Only the ASCII letters fold: ÄPFEL finds Äpfel and äPFEL finds äpfel.
  EXPECT_EQ(s.FindTable(QString::fromUtf8("ÄPFEL")), upper);
  EXPECT_EQ(s.FindTable(QString::fromUtf8("äPFEL")), lower);
  // The reference without a column list takes the master's own key.
  EXPECT_TRUE(s.FindField(upper, "id")->LinkKey);
  EXPECT_TRUE(s.FindField(upper, "id")->PrimaryKey);
  EXPECT_TRUE(s.FindField(lower, "ID")->PrimaryKey);
  // Nothing references the lower-case table, so its key is no link key.
  EXPECT_FALSE(s.FindField(lower, "ID")->LinkKey);
}

TEST_F(ReadStructure, FailedReadLeavesNoStructureNoWindowAndNoEntry) {
  {
    TDBStruct s;
    Connect(s, "FIX");
  }  // saved on destruction
  ASSERT_TRUE(entryExists());
  TDBStruct s;
  Connect(s, "FIX");
  ASSERT_EQ(s.LastLoadSource(), TStructureSource::Cache);
  // Disconnect first so that ReadStructure opens the file again.
  s.SetConnected(false);
  {
    QFile f(dbPath);  // the file is no database any more
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Overwriting the file with 4096 bytes of 'x' makes SQLite refuse it as a database.
    f.write(QByteArray(4096, 'x'));
  }
  EXPECT_THROW(s.ReadStructure(), EDatabaseError);
  // After a failed read there are no tables, no window is left open, and the entry is deleted.
  EXPECT_EQ(s.Tables(), nullptr);
  EXPECT_EQ(dialogs.progressOpen, 0);
  EXPECT_FALSE(entryExists());
}

TEST_F(ReadStructure, RereadResetsEveryViewAndMarksLinkKeys) {
  TDBStruct s;
  Connect(s, "FIX");
  TRecordingView a("ORDERS"), b;
  a.SetDBStruct(&s);
  b.SetDBStruct(&s);
  // Setting the structure already records calls, so they are cleared to see only the reread's
  // calls.
  a.calls.clear();
  b.calls.clear();
  // This edit must be discarded by the reread.
  s.FindTable("ORDERS")->OrderFields << "ORDER_NO";
  s.RereadStructure();
  // Every attached view gets the same calls in this order, whether or not it names a table.
  const QStringList expected{"CloseView", "ClearHistory", "ClearTreeItems", "SetTableName()"};
  EXPECT_EQ(a.calls, expected);
  EXPECT_EQ(b.calls, expected);
  EXPECT_TRUE(s.FindTable("ORDERS")->OrderFields.isEmpty());  // nothing survives a read
  EXPECT_TRUE(s.FindField("CUSTOMER", "CUST_NO")->LinkKey);
  EXPECT_TRUE(s.FindField("PART", "PART_A")->LinkKey);
  // One window for the first read from the database and one for the reread.
  EXPECT_EQ(dialogs.progressWindows.size(), 2);
}

TEST_F(ReadStructure, DriverNameWithParametersLoadsAtOnce) {
  TDBStruct s;
  // With PATH already in the parameters, setting the driver name loads at once, without
  // SetConnected.
  s.Params().setValue("PATH", dbPath);
  s.SetDriverName("STANDARD");
  EXPECT_EQ(s.Dialect(), "STANDARD");
  EXPECT_EQ(s.CacheKey(), "STANDARD_" + dbPath);
  EXPECT_NE(s.Tables(), nullptr);
}

TEST_F(ReadStructure, ConnectingWhileLoadingWaitsForLoaded) {
  TDBStruct s;
  TRecordingView v;
  v.SetDBStruct(&s);
  // While loading, SetConnected only records a pending connect.
  s.BeginLoading();
  s.SetAliasName("FIX");
  s.SetConnected(true);
  EXPECT_TRUE(s.ConnectPending());
  EXPECT_EQ(s.Tables(), nullptr);
  v.calls.clear();
  // Loaded carries out the pending connect and reads the structure.
  s.Loaded();
  EXPECT_FALSE(s.ConnectPending());
  EXPECT_NE(s.Tables(), nullptr);
  EXPECT_TRUE(s.Connected());
  // After Loaded the view receives only SetExtended(0).
  EXPECT_EQ(v.calls, QStringList{"SetExtended(0)"});
}
