/*
 * Checks how TRegistry keeps typed values in the file: one object writes text, integers and
 * booleans under a key, then a second object opens the same file and reads them back, so what is
 * checked is the stored content and not a cache. Reading a value as the wrong kind throws
 * ERegistryException, and the error message must name both the value and the key. The last test
 * checks how DefaultFilePath picks the file from environment variables, from the most specific to
 * the fallback.
 */
#include <gtest/gtest.h>

#include <climits>

#include "StoreFixture.h"

namespace strandix::testing {
namespace {

using RegistryValues = StoreTest;

TEST_F(RegistryValues, ValuesKeepTheirKindAndContentInTheFile) {
  // The text mixes non-ASCII letters, a dash, both quote kinds and line breaks, so any escaping or
  // encoding loss on the way to the file would show on read-back.
  const QString unicode = QStringLiteral("Données – 日本 \"quoted\" 'x'\n\r");
  {
    TRegistry reg(file());
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\K"), true));
    reg.WriteString(QStringLiteral("Empty"), QString());
    reg.WriteString(QStringLiteral("Digits"), QStringLiteral("123"));
    reg.WriteString(QStringLiteral("Unicode"), unicode);
    // INT_MIN and INT_MAX are the two ends of int's range, so a lost sign or a narrower stored
    // width would change one of them.
    reg.WriteInteger(QStringLiteral("Min"), INT_MIN);
    reg.WriteInteger(QStringLiteral("Max"), INT_MAX);
    reg.WriteBool(QStringLiteral("Yes"), true);
    reg.WriteBool(QStringLiteral("No"), false);
    reg.WriteInteger(QStringLiteral("Seven"), 7);
  }
  TRegistry reg(file());
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\K"), false));
  // An empty string that was written still exists as a value, so ValueExists can tell it apart
  // from a value that was never written.
  EXPECT_TRUE(reg.ValueExists(QStringLiteral("Empty")));
  EXPECT_EQ(reg.ReadString(QStringLiteral("Empty")), QString());
  EXPECT_EQ(reg.ReadString(QStringLiteral("Digits")), QStringLiteral("123"));
  EXPECT_THROW(reg.ReadInteger(QStringLiteral("Digits")), ERegistryException)
      << "text of digits stays text";
  EXPECT_EQ(reg.ReadString(QStringLiteral("Unicode")), unicode);
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("Min")), INT_MIN);
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("Max")), INT_MAX);
  EXPECT_TRUE(reg.ReadBool(QStringLiteral("Yes")));
  EXPECT_FALSE(reg.ReadBool(QStringLiteral("No")));
  EXPECT_TRUE(reg.ReadBool(QStringLiteral("Seven"))) << "any non-zero number is True";
  // Rewriting a value may change its kind.
  reg.WriteString(QStringLiteral("Seven"), QStringLiteral("seven"));
  EXPECT_EQ(reg.ReadString(QStringLiteral("Seven")), QStringLiteral("seven"));
}

TEST_F(RegistryValues, MissingOrMistypedValues) {
  TRegistry reg(file());
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\Entry\\Options"), true));
  reg.WriteString(QStringLiteral("Text"), QStringLiteral("abc"));
  reg.WriteInteger(QStringLiteral("Number"), 5);
  // Commit sends the writes to the file before the reads below.
  reg.Commit();

  EXPECT_FALSE(reg.ValueExists(QStringLiteral("Release")));
  // Of the read methods shown, only ReadString returns a default for a missing value; ReadBool and
  // ReadInteger throw.
  EXPECT_EQ(reg.ReadString(QStringLiteral("Release")), QString()) << "missing text reads empty";
  EXPECT_THROW(reg.ReadBool(QStringLiteral("Release")), ERegistryException);
  EXPECT_THROW(reg.ReadBool(QStringLiteral("Text")), ERegistryException);
  EXPECT_THROW(reg.ReadString(QStringLiteral("Number")), ERegistryException);
  try {
    reg.ReadInteger(QStringLiteral("Release"));
    FAIL() << "no exception";
  } catch (const ERegistryException& e) {
    // The message names the value and the key, for the person reading it.
    EXPECT_TRUE(e.Message().contains(QStringLiteral("'Release'"))) << e.what();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("SOFTWARE\\Entry\\Options"))) << e.what();
  }
  // A failed read changes nothing.
  EXPECT_EQ(reg.ReadInteger(QStringLiteral("number")), 5);
}

TEST_F(RegistryValues, FileLocationFollowsTheEnvironment) {
  // STRANDIX_REGISTRY takes precedence and its value is returned unchanged as the file path.
  qputenv("STRANDIX_REGISTRY", "/somewhere/store.sqlite");
  EXPECT_EQ(TRegistry::DefaultFilePath(), QStringLiteral("/somewhere/store.sqlite"));
  qunsetenv("STRANDIX_REGISTRY");
  // With STRANDIX_REGISTRY unset, XDG_CONFIG_HOME is the base: "/cfg" gives
  // "/cfg/strandix/registry.sqlite".
  qputenv("XDG_CONFIG_HOME", "/cfg");
  EXPECT_EQ(TRegistry::DefaultFilePath(), QStringLiteral("/cfg/strandix/registry.sqlite"));
  qunsetenv("XDG_CONFIG_HOME");
  // With neither variable set, only the ending under ".config" is checked, because the leading
  // part depends on the account running the test.
  EXPECT_TRUE(
      TRegistry::DefaultFilePath().endsWith(QStringLiteral("/.config/strandix/registry.sqlite")));
}

}  // namespace
}  // namespace strandix::testing
