// Reading a key's subtree in one pass into flat storage gives what the
// store's own reads give: the same keys in creation order, the same values
// of either kind, names without regard to case.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <functional>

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
    }
  }
  TRegistry reg(file);
  ASSERT_TRUE(reg.OpenKey("\\Other\\After", true));
  ASSERT_TRUE(reg.OpenKey("\\Root\\Tables\\ORDERS\\Fields\\C0", true));
  reg.WriteString("Label", "late");
  ASSERT_TRUE(reg.OpenKey("\\Root\\Options", true));
  reg.WriteInteger("Number", 1);
}

TEST_F(FlatSubtree, GivesWhatTheStoreReadsGive) {
  for (int wide : {3, 5000}) {
    SCOPED_TRACE(wide);
    QFile::remove(file());
    WriteTree(file(), wide);
    TRegistry reg(file());
    const QStringList expected = DumpThroughRegistry(reg, "\\Root");
    ASSERT_TRUE(reg.OpenKey("\\ROOT", false));
    TFlatSubtree flat;
    reg.ReadFlat(flat);
    EXPECT_EQ(flat.keyName(TFlatSubtree::kRoot), "Root");
    EXPECT_EQ(DumpFlat(flat), expected);
    EXPECT_EQ(flat.keyCount(), expected.size()) << "nothing of other subtrees";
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
