// The alias file: what a good file gives, and how a bad section is
// reported: once, with the file, the alias and the line named, a password
// never repeated, control characters escaped; the other aliases stay.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/engine/Database.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/Session.h"
#include "tests/engine/EngineFixture.h"

namespace strandix::testing {
namespace {

// Each test writes into its own temporary directory, and TearDown puts the environment and the
// session's alias list back the way they were for the next test.
class AliasFileTest : public ::testing::Test {
 protected:
  // The directory must exist before useFile writes into it, and the ASSERT stops the test at once
  // if it does not.
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  // The variables are unset before ReloadAliases, so the reload drops this test's file and DEMO
  // path along with any warnings from them.
  void TearDown() override {
    qunsetenv("STRANDIX_ALIASES");
    qunsetenv("STRANDIX_DEMO_DB");
    Session().ReloadAliases();
  }
  // Writes the alias file with the given mode and points the session at it.
  QString useFile(const QByteArray& text, QFile::Permissions mode) {
    // Every call uses the same file name, and Truncate makes a later call replace the earlier text
    // in full.
    const QString path = dir_.filePath("aliases.conf");
    QFile f(path);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    // The permissions are set after writing, so a read-only mode could not stop the write; the
    // mode decides whether a PASSWORD line is accepted.
    f.setPermissions(mode);
    qputenv("STRANDIX_ALIASES", path.toUtf8());
    // The session reads the file only when reloading, so the variable has to be set first.
    Session().ReloadAliases();
    return path;
  }
  QTemporaryDir dir_;
};

// kPrivate is owner read and write only (0600), and kShared adds group and other read (0644).
const QFile::Permissions kPrivate = QFile::ReadOwner | QFile::WriteOwner;
const QFile::Permissions kShared = kPrivate | QFile::ReadGroup | QFile::ReadOther;

TEST_F(AliasFileTest, AGoodFileGivesDemoFirstThenItsAliasesInFileOrder) {
  qputenv("STRANDIX_DEMO_DB", "/data/demo.sqlite");
  // The text mixes a ';' comment, a blank line, spaces around '=' and lower-case keys, and all of
  // them must parse.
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
  // DEMO comes first, then the file order, and each name keeps its spelling from the file even
  // though lookups ignore case.
  EXPECT_EQ(names, QStringList({"DEMO", "SALES", "Local", "FB"}));
  EXPECT_EQ(Session().GetAliasDriverName("sales"), "POSTGRESQL");
  EXPECT_EQ(Session().GetAliasDriverName("LOCAL"), "STANDARD") << "TYPE is matched without case";
  TParams params;
  Session().GetAliasParams("SALES", params);
  EXPECT_EQ(params.value("SERVER NAME"), "127.0.0.1:5432");
  EXPECT_EQ(params.value("user name"), "clerk");
  // TYPE becomes the driver name and is not kept among the parameters.
  EXPECT_FALSE(params.contains("TYPE"));
  Session().GetAliasParams("FB", params);
  EXPECT_EQ(params.value("PASSWORD"), "only-here") << "a private file may hold a password";
  Session().GetAliasParams("DEMO", params);
  // DEMO takes its PATH from STRANDIX_DEMO_DB.
  EXPECT_EQ(params.value("PATH"), "/data/demo.sqlite");
  EXPECT_EQ(Session().GetAliasDriverName("DEMO"), "STANDARD");
  EXPECT_TRUE(Session().IsAlias("demo"));
  EXPECT_FALSE(Session().IsAlias("NOPE"));
  // An unknown name gives false from IsAlias but throws from GetAliasDriverName.
  EXPECT_THROW(Session().GetAliasDriverName("NOPE"), EDatabaseError);
}

// A path to a file that does not exist leaves only the built-in DEMO alias.
TEST_F(AliasFileTest, AMissingFileMeansOnlyDemo) {
  qputenv("STRANDIX_ALIASES", dir_.filePath("none.conf").toUtf8());
  Session().ReloadAliases();
  QStringList names;
  Session().GetAliasNames(names);
  EXPECT_EQ(names, QStringList({"DEMO"}));
}

// A mistyped PATH must not create an empty database in its place.
TEST_F(AliasFileTest, AnAliasNeverCreatesAMissingDatabaseFile) {
  // The file name holds an ESC control character, and the error must show it as the four
  // characters \x1b.
  const QString missing = dir_.filePath("ty\x1bpo.sqlite");
  useFile("[LOCAL]\nTYPE=STANDARD\nPATH=" + missing.toUtf8() + "\n", kPrivate);
  // DEMO is pointed at a missing file as well, so the loop tries both kinds of alias.
  qputenv("STRANDIX_DEMO_DB", dir_.filePath("no-demo.sqlite").toUtf8());
  for (const char* alias : {"LOCAL", "DEMO"}) {
    SCOPED_TRACE(alias);
    TDatabase db;
    db.SetAliasName(alias);
    try {
      db.Open();
      // Open must throw, so reaching this line means a missing file was opened.
      ADD_FAILURE() << "opened";
    } catch (const EDBEngineError& e) {
      EXPECT_TRUE(e.Message().contains(alias)) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains("does not exist")) << e.Message().toStdString();
      if (QLatin1String(alias) == "LOCAL") {
        EXPECT_TRUE(e.Message().contains("ty\\x1bpo.sqlite")) << e.Message().toStdString();
      }
    }
  }
  // The failed opens must not have left an empty file behind.
  EXPECT_FALSE(QFile::exists(missing));
  EXPECT_FALSE(QFile::exists(dir_.filePath("no-demo.sqlite")));

  // Once the file exists, even empty, the same alias opens, which shows the earlier refusals were
  // only about the file being absent.
  QFile(missing).open(QIODevice::WriteOnly);  // an empty file is an empty database
  TDatabase db;
  db.SetAliasName("LOCAL");
  db.Open();
  EXPECT_TRUE(db.Connected());
}

// A section with a problem between two good ones. A bad section is left
// out and reported once; a parameter its driver does not take is ignored
// with a warning and the alias stays.
struct SectionCase {
  // A label for SCOPED_TRACE, so a failure shows which case broke.
  const char* what;
  QByteArray section;
  QString alias;     // the alias the warning names; empty: none
  int line;          // of the warning, counted from the section's first line
  QStringList says;  // line numbers in these count the three lines before the section
  // true means the alias must be absent from the names; false means it stays, with a warning for a
  // dropped parameter.
  bool leftOut = true;
  QFile::Permissions mode = kPrivate;
  // When true, the section goes first and its line numbers need no offset.
  bool atStart = false;  // the section comes before the good ones
};

TEST_F(AliasFileTest, AProblemOfOneSectionIsReportedOnceAndLeavesTheOthersUsable) {
  // The secret appears as a password value and as a broken header, and no warning may echo it.
  const QString secret = "hunter2-secret";
  const QByteArray before = "[BEFORE]\nTYPE=STANDARD\nPATH=/b\n";
  const QByteArray after = "\n[AFTER]\nTYPE=STANDARD\nPATH=/a\n";
  const QByteArray pg = "TYPE=POSTGRESQL\nSERVER NAME=h:1\nDATABASE NAME=d\nUSER NAME=u\n";
  const QList<SectionCase> cases = {
      {"line without '='",
       "[SALES]\n" + pg + "PASSWORD hunter2-secret\n",
       "SALES",
       6,
       {"malformed line", "left out"}},
      {"unknown TYPE", "[OLD]\nPATH=/x\nTYPE=PARADOX\n", "OLD", 3, {"'PARADOX'", "STANDARD"}},
      {"TYPE with a control character",
       "[CTL]\nTYPE=PARA\x1b[2JDOX\n",
       "CTL",
       2,
       {"'PARA\\x1b[2JDOX'"}},
      {"no TYPE", "[X]\nPATH=/x\n", "X", 1, {"no TYPE"}},
      {"missing parameter",
       "[PG]\nTYPE=POSTGRESQL\nSERVER NAME=h\nUSER NAME=u\n",
       "PG",
       1,
       {"missing required parameter 'DATABASE NAME'"}},
      {"ODBC alias naming neither data source nor driver",
       "[ODBC1]\nTYPE=ODBC\nSERVER NAME=h\nDATABASE NAME=d\n",
       "ODBC1",
       1,
       {"an alias of TYPE=ODBC names 'DSN' or 'DRIVER'"}},
      {"misspelt parameter",
       "[PG]\nTYPE=POSTGRESQL\nSERVER NAME=h\nDATABSE NAME=d\nUSER NAME=u\n",
       "PG",
       1,
       {"'DATABASE NAME'", "'DATABSE NAME' (line 7)"}},
      {"parameter given twice",
       "[TWICE]\nTYPE=STANDARD\nPATH=/a\npath=/b\n",
       "TWICE",
       4,
       {"'PATH' given twice (first on line 6)"}},
      {"parameter with a percent sign given twice",
       "[TWICE]\nTYPE=STANDARD\nPATH=/a\nX%1=1\nx%1=2\n",
       "TWICE",
       5,
       {"'X%1' given twice (first on line 7)"}},
      {"password in a file others can read",
       "[SALES]\n" + pg + "PASSWORD=hunter2-secret\n",
       "SALES",
       6,
       {"chmod 600"},
       true,
       kShared},
      {"broken section header",
       "[hunter2-secret\nTYPE=STANDARD\nPATH=/x\n",
       "",
       1,
       {"malformed section header"}},
      {"alias name with a control character",
       "[SA\tLES]\nTYPE=STANDARD\nPATH=/x\n",
       "",
       1,
       {"'SA\\tLES'", "control character"}},
      {"alias defined twice",
       "[before]\nTYPE=STANDARD\nPATH=/c\n",
       "before",
       1,
       {"defined twice (first on line 1)"}},
      {"DEMO redefined", "[Demo]\nTYPE=STANDARD\nPATH=/d\n", "Demo", 1, {"built-in"}},
      {"parameters before any alias",
       "TYPE=STANDARD\nPATH=/x\n",
       "",
       1,
       {"outside any [ALIAS] section"},
       true,
       kPrivate,
       true},
      {"misspelt PASSWORD",
       "[SALES]\n" + pg + "PASWORD=hunter2-secret\n",
       "SALES",
       6,
       {"unknown parameter 'PASWORD' is ignored",
        "a POSTGRESQL alias takes SERVER NAME, DATABASE NAME, USER NAME, PASSWORD"},
       false},
      {"a password where the engine takes none",
       "[LOCAL]\nTYPE=STANDARD\nPATH=/l\nPASSWORD=pw\n",
       "LOCAL",
       4,
       {"unknown parameter 'PASSWORD' is ignored", "a STANDARD alias takes PATH"},
       false,
       kShared},
      {"parameter name with a control character",
       "[LOCAL]\nTYPE=STANDARD\nPATH=/l\nLANG\x7f%1=x\n",
       "LOCAL",
       4,
       {"'LANG\\x7f%1' is ignored"},
       false},
  };
  for (const SectionCase& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path =
        useFile(c.atStart ? c.section + before + after : before + c.section + after, c.mode);
    const int line = c.line + (c.atStart ? 0 : 3);
    QStringList names;
    Session().GetAliasNames(names);
    QStringList expected{"DEMO", "BEFORE", "AFTER"};
    // A kept alias sits at index 2, between BEFORE and AFTER, following the order of the file.
    if (!c.leftOut) expected.insert(2, c.alias);
    EXPECT_EQ(names, expected);

    const QStringList warnings = Session().AliasFileWarnings();
    // Exactly one warning is allowed; if there are more or fewer, the join prints them all.
    ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    const QString& m = warnings.first();
    EXPECT_TRUE(m.startsWith(QStringLiteral("Alias file %1, line %2").arg(path).arg(line)))
        << m.toStdString();
    if (!c.alias.isEmpty()) {
      // Header problems have no alias name, so for them only the file and line prefix is checked.
      EXPECT_TRUE(m.contains(QStringLiteral("alias %1:").arg(c.alias))) << m.toStdString();
    }
    for (const QString& piece : c.says) EXPECT_TRUE(m.contains(piece)) << m.toStdString();
    EXPECT_FALSE(m.contains(secret)) << m.toStdString();
    // Control characters must arrive escaped, so no character of the category Other_Control may
    // appear.
    for (QChar ch : m) EXPECT_NE(ch.category(), QChar::Other_Control) << m.toStdString();

    // The aliases around it keep their own parameters.
    TParams params;
    Session().GetAliasParams("BEFORE", params);
    EXPECT_EQ(params.value("PATH"), "/b");
    Session().GetAliasParams("DEMO", params);
    // In the "DEMO redefined" case, PATH=/d must not replace the built-in alias.
    EXPECT_NE(params.value("PATH"), "/d");
    // IsAlias stays true in the cases "alias defined twice" (BEFORE survives) and "DEMO
    // redefined", so no throw is expected there.
    if (c.leftOut && !c.alias.isEmpty() && !Session().IsAlias(c.alias)) {
      // Asked for by name, the alias left out says why.
      try {
        Session().GetAliasDriverName(c.alias);
        ADD_FAILURE() << "a left-out alias was found";
      } catch (const EAliasError& e) {
        // The thrown message is the same text as the file warning.
        EXPECT_EQ(e.Message(), m);
      }
    }
    if (!c.leftOut) {
      Session().GetAliasParams(c.alias, params);
      // SALES keeps SERVER NAME, DATABASE NAME and USER NAME (TYPE is not a parameter), so 3;
      // LOCAL keeps only PATH, so 1.
      EXPECT_EQ(params.count(), c.alias == "SALES" ? 3 : 1) << "the unknown parameter is dropped";
    }
  }
}

TEST_F(AliasFileTest, AFileThatCannotBeReadLeavesDemo) {
  // A directory cannot be read as a file, which gives one warning that names the path.
  qputenv("STRANDIX_ALIASES", dir_.path().toUtf8());  // a folder
  Session().ReloadAliases();
  QStringList names;
  Session().GetAliasNames(names);
  EXPECT_EQ(names, QStringList({"DEMO"}));
  const QStringList warnings = Session().AliasFileWarnings();
  ASSERT_EQ(warnings.size(), 1);
  EXPECT_TRUE(warnings.first().contains(dir_.path())) << warnings.first().toStdString();
  EXPECT_TRUE(warnings.first().contains("cannot be read")) << warnings.first().toStdString();
}

// A file with no problems gives an empty warning list, and an unknown name containing ESC appears
// quoted and escaped in the error.
TEST_F(AliasFileTest, ASoundFileHasNoWarningsAndUnknownNamesAreShownEscaped) {
  useFile("[LOCAL]\nTYPE=STANDARD\nPATH=/l\n", kPrivate);
  EXPECT_TRUE(Session().AliasFileWarnings().isEmpty());
  try {
    Session().GetAliasDriverName("NO\x1b[2JPE");
    ADD_FAILURE() << "found";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains("'NO\\x1b[2JPE'")) << e.Message().toStdString();
  }
}

}  // namespace
}  // namespace strandix::testing
