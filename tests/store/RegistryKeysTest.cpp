#include <gtest/gtest.h>

#include "StoreFixture.h"

namespace strandix::testing {
namespace {

using RegistryKeys = StoreTest;

TEST_F(RegistryKeys, NamesCompareWithoutCaseButKeepTheirSpelling) {
  {
    TRegistry reg(file());
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\Velmaron\\Strandix\\Café_Tables"), true));
    reg.WriteString(QStringLiteral("FieldName"), QStringLiteral("ID"));
  }
  TRegistry reg(file());
  EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\software\\VELMARON\\strandix\\CAFÉ_TABLES")));
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\velmaron"), false));
  // Opening with another spelling finds the key, creates no second one and
  // keeps the first spelling.
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("STRANDIX"), true));
  EXPECT_EQ(reg.CurrentPath(), QStringLiteral("SOFTWARE\\Velmaron\\Strandix"));
  EXPECT_EQ(keyNames(reg), QStringList{QStringLiteral("Café_Tables")});
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("café_tables"), false));
  EXPECT_EQ(reg.ReadString(QStringLiteral("FIELDNAME")), QStringLiteral("ID"));
  reg.WriteString(QStringLiteral("fieldname"), QStringLiteral("CODE"));
  EXPECT_EQ(reg.ReadString(QStringLiteral("FieldName")), QStringLiteral("CODE"));
}

TEST_F(RegistryKeys, LettersBeyondTheFirst65536CompareWithoutCaseAmongFewOrManyKeys) {
  // A key of many subkeys finds them by a hash of their names: it must
  // fold the case of a letter of two UTF-16 units as the comparison does.
  const QString upper = QString::fromUtf8("\xF0\x90\x90\x80x");  // U+10400
  const QString lower = QString::fromUtf8("\xF0\x90\x90\xA8X");  // its lower case
  ASSERT_TRUE(TRegistry::SameName(upper, lower));
  for (int siblings : {2, 40}) {
    SCOPED_TRACE(siblings);
    TRegistry reg(file());
    const QString parent = QStringLiteral("\\Wide%1").arg(siblings);
    for (int i = 0; i < siblings; ++i)
      ASSERT_TRUE(reg.OpenKey(parent + QStringLiteral("\\K%1").arg(i), true));
    ASSERT_TRUE(reg.OpenKey(parent + "\\" + upper, true));
    EXPECT_TRUE(reg.KeyExists(parent + "\\" + lower));
    ASSERT_TRUE(reg.OpenKey(parent + "\\" + lower, true));
    EXPECT_EQ(reg.CurrentPath(), parent.mid(1) + "\\" + upper) << "no second key";
    ASSERT_TRUE(reg.OpenKey(parent, false));
    EXPECT_EQ(keyNames(reg).size(), siblings + 1);
  }
}

TEST_F(RegistryKeys, SubkeysEnumerateInCreationOrderAcrossSessions) {
  const QStringList order{"Z0", "A0", "m", "B0", "a1"};
  {
    TRegistry reg(file());
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Root"), true));
    for (const QString& name : order) {
      ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Root\\") + name, true));
      reg.WriteInteger(QStringLiteral("n"), 1);
    }
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Root"), false));
    EXPECT_EQ(keyNames(reg), order);
  }
  TRegistry reg(file());
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Root"), false));
  EXPECT_EQ(keyNames(reg), order) << "read back from the file";
  // A key deleted and made again goes to the end.
  ASSERT_TRUE(reg.DeleteKey(QStringLiteral("A0")));
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("A0"), true));
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Root"), false));
  EXPECT_EQ(keyNames(reg), (QStringList{"Z0", "m", "B0", "a1", "A0"}));
}

TEST_F(RegistryKeys, RelativeAndAbsolutePaths) {
  TRegistry reg(file());
  EXPECT_EQ(reg.CurrentPath(), QString());
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\Velmaron"), true));
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Strandix"), true));
  EXPECT_EQ(reg.CurrentPath(), QStringLiteral("SOFTWARE\\Velmaron\\Strandix"));
  // A missing key is not opened without may-create, and the open key stays.
  EXPECT_FALSE(reg.OpenKey(QStringLiteral("Entry"), false));
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("Entry")));
  EXPECT_EQ(reg.CurrentPath(), QStringLiteral("SOFTWARE\\Velmaron\\Strandix"));
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Entry\\Options"), true));
  EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\SOFTWARE\\Velmaron\\Strandix\\Entry")));
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("Entry")))
      << "relative to the open key SOFTWARE\\Velmaron\\Strandix\\Entry\\Options";
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE"), false));
  EXPECT_EQ(reg.CurrentPath(), QStringLiteral("SOFTWARE"));
  EXPECT_TRUE(reg.HasSubKeys());
  reg.CloseKey();
  EXPECT_EQ(reg.CurrentPath(), QString());
}

TEST_F(RegistryKeys, DeleteKeyIsRecursiveAndLeavesSiblings) {
  {
    TRegistry reg(file());
    for (const char* path : {"\\S\\Entry\\Tables\\T1\\Fields\\A0", "\\S\\Entry\\Tables\\T2",
                             "\\S\\Entry\\Options", "\\S\\Other\\Options"}) {
      ASSERT_TRUE(reg.OpenKey(QString::fromLatin1(path), true));
      reg.WriteString(QStringLiteral("Name"), QString::fromLatin1(path));
    }
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\S\\Entry\\Tables\\T1\\Fields"), false));
    // Deleting the open key's ancestor leaves no key open below it.
    EXPECT_TRUE(reg.DeleteKey(QStringLiteral("\\s\\ENTRY")));
    EXPECT_EQ(reg.CurrentPath(), QString());
    EXPECT_FALSE(reg.DeleteKey(QStringLiteral("\\S\\Entry")));
    EXPECT_FALSE(reg.DeleteKey(QStringLiteral("\\")));
  }
  TRegistry reg(file());
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\S\\Entry")));
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\S\\Entry\\Tables\\T1\\Fields\\A0")));
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\S"), false));
  EXPECT_EQ(keyNames(reg), QStringList{QStringLiteral("Other")});
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("Other\\Options"), false));
  EXPECT_EQ(reg.ReadString(QStringLiteral("Name")), QStringLiteral("\\S\\Other\\Options"));
  // A key made again under the old name starts empty.
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\S\\Entry\\Options"), true));
  EXPECT_FALSE(reg.ValueExists(QStringLiteral("Name")));
  EXPECT_FALSE(reg.HasSubKeys());
}

// Keys and values go out in batches: deleting and writing again within one
// batch must still leave exactly the last state.
TEST_F(RegistryKeys, DeleteAndRewriteWithinOneBatch) {
  {
    TRegistry reg(file());
    for (int round = 0; round < 2; ++round) {
      if (reg.KeyExists(QStringLiteral("\\Entry"))) {
        ASSERT_TRUE(reg.DeleteKey(QStringLiteral("\\Entry")));
      }
      for (int i = 0; i < 450; ++i) {
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Entry\\T%1").arg(i), true));
        reg.WriteInteger(QStringLiteral("Round"), round);
      }
    }
  }
  TRegistry reg(file());
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Entry"), false));
  EXPECT_EQ(keyNames(reg).size(), 450);
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("T449"), false));
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("Round")), 1);
}

// Entries written at different times interleave their key ids; reading one
// entry must see exactly its own keys and values.
TEST_F(RegistryKeys, SubtreeReadSeesOnlyItsOwnKeysWhenWritesInterleave) {
  {
    TRegistry reg(file());
    for (int round = 0; round < 3; ++round)
      for (const char* entry : {"A", "B"}) {
        const QString key = QStringLiteral("\\P\\%1\\K%2").arg(QLatin1String(entry)).arg(round);
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteString(QStringLiteral("Owner"), key);
        reg.Commit();
      }
  }
  TRegistry reg(file());
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\P\\A"), false));
  EXPECT_EQ(keyNames(reg), (QStringList{"K0", "K1", "K2"}));
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\P\\A\\K%1").arg(round), false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Owner")), QStringLiteral("\\P\\A\\K%1").arg(round));
    EXPECT_FALSE(reg.HasSubKeys());
  }
}

// Large subtrees (a whole cache entry) are found by another way than small
// ones: check it sees exactly its own keys when another large entry was
// written between its parts, for reading and for deleting.
TEST_F(RegistryKeys, LargeSubtreesReadAndDeleteExactly) {
  constexpr int kKeys = 5000;
  auto writeRange = [this](const char* entry, int from, int to) {
    TRegistry reg(file());
    for (int i = from; i < to; ++i) {
      ASSERT_TRUE(
          reg.OpenKey(QStringLiteral("\\S\\%1\\K%2").arg(QLatin1String(entry)).arg(i), true));
      reg.WriteInteger(QStringLiteral("N"), i);
    }
  };
  writeRange("A", 0, kKeys);
  writeRange("B", 0, kKeys);
  writeRange("A", kKeys, kKeys + 10);
  {
    TRegistry reg(file());
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\S\\A"), false));
    const QStringList names = keyNames(reg);
    ASSERT_EQ(names.size(), kKeys + 10);
    EXPECT_EQ(names.first(), QStringLiteral("K0"));
    EXPECT_EQ(names.last(), QStringLiteral("K%1").arg(kKeys + 9));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("K%1").arg(kKeys + 9), false));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("N")), kKeys + 9);
    ASSERT_TRUE(reg.DeleteKey(QStringLiteral("\\S\\A")));
  }
  TRegistry reg(file());
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\S\\A")));
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\S\\B"), false));
  EXPECT_EQ(keyNames(reg).size(), kKeys);
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("K4999"), false));
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("N")), 4999);
}

}  // namespace
}  // namespace strandix::testing
