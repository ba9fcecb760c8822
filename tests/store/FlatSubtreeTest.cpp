// Reading a key's subtree in one pass into flat storage gives what the
// store's own reads give: the same keys in creation order, the same values
// of either kind, names without regard to case. A large subtree is read on
// several connections at once, all in one state of a store another program
// writes meanwhile, or on one while another program holds the write lock.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "StoreFixture.h"
#include "platform/store/FlatSubtree.h"

namespace strandix::testing {
namespace {

using FlatSubtree = StoreTest;

const QStringList kValueNames{"Text", "Number", "Label"};

// Every key below the open key, depth first in creation order, with the
// values of kValueNames it has, as TRegistry reads them.
QStringList DumpThroughRegistry(TRegistry& reg, const QString& path) {
  QStringList lines;
  std::function<void(const QString&, const QString&)> walk = [&](const QString& absolute,
                                                                 const QString& relative) {
    EXPECT_TRUE(reg.OpenKey(absolute, false));
    QString line = relative + ":";
    for (const QString& name : kValueNames) {
      if (!reg.ValueExists(name)) continue;
      try {
        line += " " + name + "=#" + QString::number(reg.ReadInteger(name));
      } catch (const ERegistryException&) {
        line += " " + name + "='" + reg.ReadString(name) + "'";
      }
    }
    lines << line;
    QStringList names;
    reg.GetKeyNames(names);
    for (const QString& n : names) walk(absolute + "\\" + n, relative + "\\" + n);
  };
  walk(path, QString());
  return lines;
}

// The same from the flat form.
QStringList DumpFlat(const TFlatSubtree& flat) {
  QStringList lines;
  std::function<void(int, const QString&)> walk = [&](int k, const QString& relative) {
    QString line = relative + ":";
    for (const QString& name : kValueNames) {
      const std::optional<TFlatSubtree::TValue> v = flat.value(k, flat.nameOf(name));
      if (!v) continue;
      line += " " + name + "=" +
              (v->isText ? "'" + flat.text(v->data) + "'" : "#" + QString::number(v->data));
    }
    lines << line;
    const TFlatSubtree::TKey& key = flat.key(k);
    for (int c = key.firstChild; c < key.firstChild + key.childCount; ++c)
      walk(c, relative + "\\" + flat.keyName(c));
  };
  walk(TFlatSubtree::kRoot, QString());
  return lines;
}

// Keys made in an order that interleaves levels and subtrees, in two
// sessions, with keys of other subtrees made in between; `wide` keys more
// under one list, past the size where the store scans instead of following
// parent links.
void WriteTree(const QString& file, int wide) {
  {
    TRegistry reg(file);
    ASSERT_TRUE(reg.OpenKey("\\Root\\Tables\\ORDERS\\Fields\\A0", true));
    reg.WriteString("Text", "ID");
    reg.WriteInteger("Number", -7);
    ASSERT_TRUE(reg.OpenKey("\\Other\\Before", true));
    reg.WriteString("Text", "not ours");
    ASSERT_TRUE(reg.OpenKey("\\Root\\Tables\\CUSTOMER\\Fields\\A0", true));
    reg.WriteString("TEXT", "ID");  // the same value name, spelt otherwise
    reg.WriteString("Label", "Café ünïcode");
    ASSERT_TRUE(reg.OpenKey("\\Root\\Tables\\ORDERS\\Fields\\B0", true));
    reg.WriteString("Text", "");
    reg.WriteInteger("Number", 2147483647);
    ASSERT_TRUE(reg.OpenKey("\\Root\\Tables\\ORDERS\\Tree view", true));  // no values
    for (int i = 0; i < wide; ++i) {
      ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Root\\Tables\\WIDE\\K%1").arg(i), true));
      reg.WriteInteger("Number", i);
      // Some keys with a value others lack, whose name the store has
      // numbered first: a key read with its neighbour's values shows.
      if (i % 7 == 0) reg.WriteString("Text", QStringLiteral("t%1").arg(i));
    }
  }
  TRegistry reg(file);
  ASSERT_TRUE(reg.OpenKey("\\Other\\After", true));
  ASSERT_TRUE(reg.OpenKey("\\Root\\Tables\\ORDERS\\Fields\\C0", true));
  reg.WriteString("Label", "late");
  ASSERT_TRUE(reg.OpenKey("\\Root\\Options", true));
  reg.WriteInteger("Number", 1);
}

// Holds the store's write lock through a connection of its own, as another
// program writing would.
class TWriterAtWork {
 public:
  explicit TWriterAtWork(const QString& file) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
    db.setDatabaseName(file);
    EXPECT_TRUE(db.open());
    EXPECT_TRUE(QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE")));
  }
  ~TWriterAtWork() {
    {
      QSqlDatabase db = QSqlDatabase::database(kName);
      QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
      db.close();
    }
    QSqlDatabase::removeDatabase(kName);
  }

 private:
  static inline const QString kName = QStringLiteral("writer");
};

TEST_F(FlatSubtree, GivesWhatTheStoreReadsGive) {
  // The widest is read on several connections at once, unless another
  // program is writing: then on the store's own.
  for (int wide : {3, 5000, 30000}) {
    QFile::remove(file());
    WriteTree(file(), wide);
    for (bool writerAtWork : {false, true}) {
      SCOPED_TRACE(
          QStringLiteral("%1 keys, writer at work: %2").arg(wide).arg(writerAtWork).toStdString());
      TRegistry reg(file());
      const QStringList expected = DumpThroughRegistry(reg, "\\Root");
      ASSERT_TRUE(reg.OpenKey("\\ROOT", false));
      std::optional<TWriterAtWork> writer;
      if (writerAtWork) writer.emplace(file());
      TFlatSubtree flat;
      reg.ReadFlat(flat);
      EXPECT_EQ(flat.keyName(TFlatSubtree::kRoot), "Root");
      EXPECT_EQ(DumpFlat(flat), expected);
      EXPECT_EQ(flat.keyCount(), expected.size()) << "nothing of other subtrees";
    }
  }
}

TEST_F(FlatSubtree, ReadsOneStateOfAStoreWrittenMeanwhile) {
  // Another program keeps setting the first and the last key of a wide list
  // to the same number, one commit each time: every read must find them
  // equal, whichever connections read which keys.
  constexpr int kWide = 30000;
  WriteTree(file(), kWide);
  const QString first = "\\Root\\Tables\\WIDE\\K0";
  const QString last = QStringLiteral("\\Root\\Tables\\WIDE\\K%1").arg(kWide - 1);
  auto setBoth = [&](TRegistry& reg, int n) {
    for (const QString& key : {first, last}) {
      ASSERT_TRUE(reg.OpenKey(key, false));
      reg.WriteInteger("Number", n);
    }
    reg.Commit();
  };
  {
    TRegistry reg(file());
    setBoth(reg, 0);
  }
  std::atomic<bool> stop{false};
  std::atomic<int> commits{0};
  // Stopped and waited for however the test ends.
  struct TJoined {
    std::atomic<bool>& stop;
    std::thread thread;
    ~TJoined() {
      stop = true;
      thread.join();
    }
  } writer{stop, std::thread([&] {
             try {
               TRegistry reg(file());
               for (int n = 1; !stop; ++n) {
                 setBoth(reg, n);
                 commits = n;
               }
             } catch (const ERegistryException& e) {
               ADD_FAILURE() << "the writer failed: " << e.Message().toStdString();
             }
           })};
  int reads = 0;
  // Reads go on until many commits came between them (with a bound, should
  // the writer be starved).
  for (; reads < 30 || (commits < 100 && reads < 500); ++reads) {
    TRegistry reg(file());
    ASSERT_TRUE(reg.OpenKey("\\Root", false));
    TFlatSubtree flat;
    reg.ReadFlat(flat);
    const int wide = flat.child(flat.child(TFlatSubtree::kRoot, u"Tables"), u"WIDE");
    ASSERT_GE(wide, 0);
    const int number = flat.nameOf(u"Number");
    const auto a = flat.value(flat.child(wide, u"K0"), number);
    const auto b = flat.value(flat.child(wide, QStringLiteral("K%1").arg(kWide - 1)), number);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->data, b->data) << "read " << reads;
  }
  EXPECT_GT(commits, 0);
}

TEST_F(FlatSubtree, ReadsTheFileTheStoreOpenedWhereverTheFolderIsNow) {
  // Two stores of one name in two folders; the first opened by a relative
  // path, then the working folder changes to the second's.
  QTemporaryDir first, second;
  for (QTemporaryDir* dir : {&first, &second}) WriteTree(dir->filePath("registry.sqlite"), 30000);
  {
    TRegistry other(second.filePath("registry.sqlite"));
    ASSERT_TRUE(other.OpenKey("\\Root\\Tables\\WIDE\\K0", false));
    other.WriteInteger("Number", 424242);
  }
  const QString before = QDir::currentPath();
  struct TBack {
    QString path;
    ~TBack() { QDir::setCurrent(path); }
  } back{before};
  ASSERT_TRUE(QDir::setCurrent(first.path()));
  TRegistry reg(QStringLiteral("registry.sqlite"));
  ASSERT_TRUE(reg.OpenKey("\\Root", false));
  ASSERT_TRUE(QDir::setCurrent(second.path()));
  TFlatSubtree flat;
  reg.ReadFlat(flat);
  const int wide = flat.child(flat.child(TFlatSubtree::kRoot, u"Tables"), u"WIDE");
  ASSERT_GE(wide, 0);
  const auto number = flat.value(flat.child(wide, u"K0"), flat.nameOf(u"Number"));
  ASSERT_TRUE(number);
  EXPECT_EQ(number->data, 0) << "the other folder's store was read";
}

TEST_F(FlatSubtree, AValueTheStoreHasNoNameForFailsTheRead) {
  WriteTree(file(), 30000);
  execOnFile(
      "INSERT INTO vals(key_id, name_id, v) SELECT max(id), 999, 'lost' FROM keys WHERE name = "
      "'K20000'");
  for (bool writerAtWork : {false, true}) {
    SCOPED_TRACE(writerAtWork);
    TRegistry reg(file());
    ASSERT_TRUE(reg.OpenKey("\\Root", false));
    std::optional<TWriterAtWork> writer;
    if (writerAtWork) writer.emplace(file());
    TFlatSubtree flat;
    try {
      reg.ReadFlat(flat);
      ADD_FAILURE() << "read a value without a name";
    } catch (const ERegistryException& e) {
      EXPECT_TRUE(e.Message().contains("has no name in the store")) << e.Message().toStdString();
    }
    EXPECT_TRUE(flat.empty());
  }
}

TEST_F(FlatSubtree, NamesWithoutCaseTextsStoredOnce) {
  WriteTree(file(), 3);
  TRegistry reg(file());
  ASSERT_TRUE(reg.OpenKey("\\Root", false));
  TFlatSubtree flat;
  reg.ReadFlat(flat);
  const int tables = flat.child(TFlatSubtree::kRoot, u"TABLES");
  ASSERT_GE(tables, 0);
  EXPECT_EQ(flat.pathOf(tables), "Tables");
  const int orders = flat.child(flat.child(tables, u"orders"), u"fields");
  const int customer = flat.child(flat.child(tables, u"Customer"), u"Fields");
  ASSERT_GE(orders, 0);
  ASSERT_GE(customer, 0);
  EXPECT_EQ(flat.child(tables, u"NOWHERE"), -1);
  const int a = flat.child(orders, u"a0"), b = flat.child(customer, u"A0");
  EXPECT_EQ(flat.pathOf(b), "Tables\\CUSTOMER\\Fields\\A0");
  const int text = flat.nameOf(u"text");
  EXPECT_EQ(text, flat.nameOf(u"TEXT"));
  EXPECT_EQ(flat.nameOf(u"Unheard"), -1);
  EXPECT_FALSE(flat.value(a, flat.nameOf(u"Unheard")));
  const std::optional<TFlatSubtree::TValue> va = flat.value(a, text);
  const std::optional<TFlatSubtree::TValue> vb = flat.value(b, text);
  ASSERT_TRUE(va && vb && va->isText && vb->isText);
  EXPECT_EQ(va->data, vb->data) << "one text for both";
  EXPECT_EQ(flat.text(va->data), "ID");
}

TEST_F(FlatSubtree, SeesWritesNotYetCommitted) {
  TRegistry reg(file());
  ASSERT_TRUE(reg.OpenKey("\\Root\\Fresh", true));
  reg.WriteString("Text", "pending");
  ASSERT_TRUE(reg.OpenKey("\\Root", false));
  TFlatSubtree flat;
  reg.ReadFlat(flat);
  const int fresh = flat.child(TFlatSubtree::kRoot, u"Fresh");
  ASSERT_GE(fresh, 0);
  EXPECT_EQ(flat.text(flat.value(fresh, flat.nameOf(u"Text"))->data), "pending");
}

}  // namespace
}  // namespace strandix::testing
