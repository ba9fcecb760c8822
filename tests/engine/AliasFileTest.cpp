// The alias file: what a good file gives, and how a bad one is reported:
// the file, the alias and the line named, a password never repeated.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/engine/Database.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/Session.h"
#include "tests/engine/EngineFixture.h"

namespace strandix::testing {
namespace {

class AliasFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  void TearDown() override {
    qunsetenv("STRANDIX_ALIASES");
    qunsetenv("STRANDIX_DEMO_DB");
    Session().ReloadAliases();
  }
  // Writes the alias file with the given mode and points the session at it.
  QString useFile(const QByteArray& text, QFile::Permissions mode) {
    const QString path = dir_.filePath("aliases.conf");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    f.setPermissions(mode);
    qputenv("STRANDIX_ALIASES", path.toUtf8());
    Session().ReloadAliases();
    return path;
  }
  QTemporaryDir dir_;
};

const QFile::Permissions kPrivate = QFile::ReadOwner | QFile::WriteOwner;
const QFile::Permissions kShared = kPrivate | QFile::ReadGroup | QFile::ReadOther;

TEST_F(AliasFileTest, AGoodFileGivesDemoFirstThenItsAliasesInFileOrder) {
  qputenv("STRANDIX_DEMO_DB", "/data/demo.sqlite");
  useFile(
      "; people's databases\n"
      "[SALES]\n"
      "TYPE=POSTGRESQL\n"
      "server name = 127.0.0.1:5432\n"
      "DATABASE NAME=sales\n"
      "USER NAME=clerk\n"
      "\n"
      "[Local]\n"
      "TYPE=standard\n"
      "PATH=/tmp/local.sqlite\n"
      "[FB]\n"
      "TYPE=INTRBASE\n"
      "SERVER NAME=/tmp/x.fdb\n"
      "USER NAME=SYSDBA\n"
      "PASSWORD=only-here\n",
      kPrivate);
  QStringList names;
  Session().GetAliasNames(names);
  EXPECT_EQ(names, QStringList({"DEMO", "SALES", "Local", "FB"}));
  EXPECT_EQ(Session().GetAliasDriverName("sales"), "POSTGRESQL");
  EXPECT_EQ(Session().GetAliasDriverName("LOCAL"), "STANDARD") << "TYPE is matched without case";
  TParams params;
  Session().GetAliasParams("SALES", params);
  EXPECT_EQ(params.value("SERVER NAME"), "127.0.0.1:5432");
  EXPECT_EQ(params.value("user name"), "clerk");
  EXPECT_FALSE(params.contains("TYPE"));
  Session().GetAliasParams("FB", params);
  EXPECT_EQ(params.value("PASSWORD"), "only-here") << "a private file may hold a password";
  Session().GetAliasParams("DEMO", params);
  EXPECT_EQ(params.value("PATH"), "/data/demo.sqlite");
  EXPECT_EQ(Session().GetAliasDriverName("DEMO"), "STANDARD");
  EXPECT_TRUE(Session().IsAlias("demo"));
  EXPECT_FALSE(Session().IsAlias("NOPE"));
  EXPECT_THROW(Session().GetAliasDriverName("NOPE"), EDatabaseError);
}

TEST_F(AliasFileTest, AMissingFileMeansOnlyDemo) {
  qputenv("STRANDIX_ALIASES", dir_.filePath("none.conf").toUtf8());
  Session().ReloadAliases();
  QStringList names;
  Session().GetAliasNames(names);
  EXPECT_EQ(names, QStringList({"DEMO"}));
}

// A mistyped PATH must not create an empty database in its place.
TEST_F(AliasFileTest, AnAliasNeverCreatesAMissingDatabaseFile) {
  const QString missing = dir_.filePath("typo.sqlite");
  useFile("[LOCAL]\nTYPE=STANDARD\nPATH=" + missing.toUtf8() + "\n", kPrivate);
  qputenv("STRANDIX_DEMO_DB", dir_.filePath("no-demo.sqlite").toUtf8());
  for (const char* alias : {"LOCAL", "DEMO"}) {
    SCOPED_TRACE(alias);
    TDatabase db;
    db.SetAliasName(alias);
    try {
      db.Open();
      ADD_FAILURE() << "opened";
    } catch (const EDBEngineError& e) {
      EXPECT_TRUE(e.Message().contains(alias)) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains("does not exist")) << e.Message().toStdString();
    }
  }
  EXPECT_FALSE(QFile::exists(missing));
  EXPECT_FALSE(QFile::exists(dir_.filePath("no-demo.sqlite")));

  QFile(missing).open(QIODevice::WriteOnly);  // an empty file is an empty database
  TDatabase db;
  db.SetAliasName("LOCAL");
  db.Open();
  EXPECT_TRUE(db.Connected());
}

struct BadFileCase {
  const char* what;
  QByteArray text;
  QFile::Permissions mode;
  QString alias;  // empty: the error names no alias
  int line;
  QString reason;  // a piece of the message
};

TEST_F(AliasFileTest, ABadFileIsReportedWithFileAliasAndLineAndNeverThePassword) {
  const QString secret = "hunter2-secret";
  const QByteArray pg = "TYPE=POSTGRESQL\nSERVER NAME=h:1\nDATABASE NAME=d\nUSER NAME=u\n";
  const QList<BadFileCase> cases = {
      {"line without '='", "[SALES]\n" + pg + "PASSWORD hunter2-secret\n", kPrivate, "SALES", 6,
       "malformed line"},
      {"unknown TYPE", "[OLD]\nPATH=/x\nTYPE=PARADOX\n", kPrivate, "OLD", 3, "PARADOX"},
      {"missing parameter", "[PG]\nTYPE=POSTGRESQL\nSERVER NAME=h\nUSER NAME=u\n", kPrivate, "PG",
       1, "DATABASE NAME"},
      {"no TYPE", "[X]\nPATH=/x\n", kPrivate, "X", 1, "TYPE"},
      {"password in a file others can read",
       "[A]\nTYPE=STANDARD\nPATH=/a\n[SALES]\n" + pg + "PASSWORD=hunter2-secret\n", kShared,
       "SALES", 9, "600"},
      {"broken section header", "[A]\nTYPE=STANDARD\nPATH=/a\n[hunter2-secret\n", kPrivate, "A", 4,
       "section"},
      {"alias defined twice", "[A]\nTYPE=STANDARD\nPATH=/a\n[a]\nTYPE=STANDARD\nPATH=/b\n",
       kPrivate, "a", 4, "line 1"},
      {"parameter before any alias", "TYPE=STANDARD\n", kPrivate, "", 1, "section"},
      {"DEMO redefined", "[Demo]\nTYPE=STANDARD\nPATH=/a\n", kPrivate, "Demo", 1, "built-in"},
  };
  for (const BadFileCase& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = useFile(c.text, c.mode);
    QStringList names;
    try {
      Session().GetAliasNames(names);
      ADD_FAILURE() << "no error";
      continue;
    } catch (const EAliasError& e) {
      const QString m = e.Message();
      EXPECT_TRUE(m.contains(path)) << m.toStdString();
      EXPECT_TRUE(m.contains(QStringLiteral("line %1").arg(c.line))) << m.toStdString();
      if (!c.alias.isEmpty()) {
        EXPECT_TRUE(m.contains(QStringLiteral("alias %1").arg(c.alias))) << m.toStdString();
      }
      EXPECT_TRUE(m.contains(c.reason)) << m.toStdString();
      EXPECT_FALSE(m.contains(secret)) << m.toStdString();
    }
    // Asked again, the file is read again and the error stays until it is mended.
    EXPECT_THROW(Session().GetAliasNames(names), EAliasError);
  }
}

}  // namespace
}  // namespace strandix::testing
