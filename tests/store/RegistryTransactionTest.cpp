#include <gtest/gtest.h>

#include <stdexcept>

#include "StoreFixture.h"

namespace strandix::testing {
namespace {

class RegistryTransactions : public StoreTest {
 protected:
  // An entry as a previous save left it.
  void writeOldEntry() {
    TRegistry reg(file());
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\Entry\\Tables\\OLD"), true));
    reg.WriteString(QStringLiteral("FieldName"), QStringLiteral("old"));
  }
  // A save that replaces the entry, as the structure cache does.
  void replaceEntry(TRegistry& reg, const QString& value) {
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE"), true));
    ASSERT_TRUE(reg.DeleteKey(QStringLiteral("Entry")));
    for (int i = 0; i < 500; ++i) {
      ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\Entry\\Tables\\T%1").arg(i), true));
      reg.WriteString(QStringLiteral("FieldName"), value);
    }
  }
  void expectOldEntry() {
    TRegistry reg(file());
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\Entry\\Tables"), false));
    EXPECT_EQ(keyNames(reg), QStringList{QStringLiteral("OLD")});
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("OLD"), false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("FieldName")), QStringLiteral("old"));
  }
};

TEST_F(RegistryTransactions, ExceptionBeforeCommitDropsTheBatch) {
  writeOldEntry();
  try {
    TRegistry reg(file());
    replaceEntry(reg, QStringLiteral("new"));
    throw std::runtime_error("crash in the middle of a save");
  } catch (const std::runtime_error&) {
  }
  expectOldEntry();
}

TEST_F(RegistryTransactions, RollbackDropsTheBatchAndKeepsWorking) {
  writeOldEntry();
  TRegistry reg(file());
  replaceEntry(reg, QStringLiteral("new"));
  reg.Rollback();
  EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\SOFTWARE\\Entry\\Tables\\OLD")));
  EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\SOFTWARE\\Entry\\Tables\\T0")));
  // The object goes on with a new batch.
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\Entry\\Tables\\OLD"), false));
  reg.WriteString(QStringLiteral("Label"), QStringLiteral("kept"));
  reg.Commit();
  TRegistry other(file());
  ASSERT_TRUE(other.OpenKey(QStringLiteral("\\SOFTWARE\\Entry\\Tables\\OLD"), false));
  EXPECT_EQ(other.ReadString(QStringLiteral("Label")), QStringLiteral("kept"));
}

// The file refuses one value, as a full disk would refuse a page: the
// failure surfaces from the write that sends the batch out or from Commit(),
// and nothing of the batch stays, not even the deletion that began it.
TEST_F(RegistryTransactions, FailedWriteLeavesThePreviousState) {
  writeOldEntry();
  execOnFile(
      QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON vals WHEN NEW.v = 'refused'"
                     " BEGIN SELECT RAISE(ABORT, 'simulated write failure'); END"));
  TRegistry reg(file());
  try {
    replaceEntry(reg, QStringLiteral("refused"));
    reg.Commit();
    FAIL() << "the refused write was not reported";
  } catch (const ERegistryException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("simulated write failure"))) << e.what();
    EXPECT_TRUE(e.Message().contains(file())) << "names the file: " << e.what();
  }
  expectOldEntry();
  // The same object can write again once the cause is gone.
  execOnFile(QStringLiteral("DROP TRIGGER refuse"));
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\Entry"), false));
  reg.WriteInteger(QStringLiteral("Release"), 1);
  reg.Commit();
  TRegistry other(file());
  ASSERT_TRUE(other.OpenKey(QStringLiteral("\\SOFTWARE\\Entry"), false));
  EXPECT_EQ(other.ReadInteger(QStringLiteral("Release")), 1);
}

TEST_F(RegistryTransactions, TwoObjectsOnOneFile) {
  TRegistry a(file());
  TRegistry b(file());
  ASSERT_TRUE(b.OpenKey(QStringLiteral("\\Shared"), true));
  b.Commit();
  EXPECT_EQ(keyNames(b), QStringList());

  // a writes without committing: b still reads the committed state.
  ASSERT_TRUE(a.OpenKey(QStringLiteral("\\Shared\\Entry"), true));
  a.WriteInteger(QStringLiteral("Release"), 1);
  TRegistry reader(file());
  EXPECT_FALSE(reader.KeyExists(QStringLiteral("\\Shared\\Entry")));
  a.Commit();
  TRegistry later(file());
  ASSERT_TRUE(later.OpenKey(QStringLiteral("\\Shared\\Entry"), false));
  EXPECT_EQ(later.ReadInteger(QStringLiteral("Release")), 1);

  // b read "Shared" before a's commit; writing must not make a second
  // "Entry" from its stale picture, and the value must go into a's key.
  ASSERT_TRUE(b.OpenKey(QStringLiteral("\\Shared\\ENTRY"), true));
  b.WriteInteger(QStringLiteral("SubRelease"), 43);
  b.Commit();
  TRegistry check(file());
  ASSERT_TRUE(check.OpenKey(QStringLiteral("\\Shared"), false));
  EXPECT_EQ(keyNames(check), QStringList{QStringLiteral("Entry")});
  ASSERT_TRUE(check.OpenKey(QStringLiteral("Entry"), false));
  EXPECT_EQ(check.ReadInteger(QStringLiteral("Release")), 1);
  EXPECT_EQ(check.ReadInteger(QStringLiteral("SubRelease")), 43);
}

TEST_F(RegistryTransactions, KeyDeletedByAnotherObjectIsReportedOnWrite) {
  TRegistry a(file());
  ASSERT_TRUE(a.OpenKey(QStringLiteral("\\Gone"), true));
  a.Commit();
  ASSERT_TRUE(a.OpenKey(QStringLiteral("\\Gone"), false));
  {
    TRegistry b(file());
    ASSERT_TRUE(b.DeleteKey(QStringLiteral("\\Gone")));
  }
  try {
    a.WriteString(QStringLiteral("x"), QStringLiteral("y"));
    FAIL() << "wrote into a deleted key";
  } catch (const ERegistryException& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("'Gone'"))) << e.what();
  }
  TRegistry check(file());
  EXPECT_FALSE(check.KeyExists(QStringLiteral("\\Gone")));
}

}  // namespace
}  // namespace strandix::testing
