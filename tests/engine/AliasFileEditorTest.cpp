// Changing the alias file in place: each change touches only the lines of
// its alias, every other byte of the file stays; a change that would leave
// the alias unusable, a password, or a failed write leaves the file as it
// was and says why.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>

#include "platform/engine/AliasFile.h"
#include "platform/engine/AliasFileEditor.h"
#include "platform/engine/AliasParams.h"
#include "platform/engine/Drivers.h"
#include "tests/common/QStringPrinting.h"

namespace strandix {
namespace {

// Owner read and write only; kShared adds read for group and others, the mode in which a
// hand-written PASSWORD stops a save.
const QFile::Permissions kPrivate = QFile::ReadOwner | QFile::WriteOwner;
const QFile::Permissions kShared = kPrivate | QFile::ReadGroup | QFile::ReadOther;

// Comments, blank lines, an unknown parameter, Windows line ends in one
// section and no line end at the end, as a person's own file has them. A
// line added to a section ends as its header does, a new section as the
// first line.
const QByteArray kFile =
    "; my aliases\n"
    "# second comment\n"
    "\n"
    "[SALES]\n"
    "TYPE=POSTGRESQL\n"
    "; the office server\n"
    "server name = 10.0.0.5:5432\n"
    "DATABASE NAME=sales\n"
    "USER NAME=clerk\n"
    "COLOUR=blue\n"
    "\n"
    "[Local]\r\n"
    "TYPE=STANDARD\r\n"
    "PATH=/tmp/local.sqlite\r\n"
    "; last words";

// Builds a TParams from UTF-8 literal pairs; an empty value stays an empty string, which the
// editor treats as a parameter to leave out or remove.
TParams P(std::initializer_list<std::pair<const char*, const char*>> items) {
  TParams params;
  for (const auto& [k, v] : items) params.setValue(QString::fromUtf8(k), QString::fromUtf8(v));
  return params;
}

// Every test works on aliases.conf in a temporary folder of its own, removed when the fixture
// goes.
class AliasFileEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  // Truncates, writes, closes and only then sets the mode, so the file ends with exactly the
  // permissions asked for.
  QString write(const QByteArray& text, QFile::Permissions mode = kPrivate) {
    QFile f(path());
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();
    f.setPermissions(mode);
    return path();
  }
  QString path() const { return dir_.filePath(QStringLiteral("aliases.conf")); }
  // A missing file reads as "<missing>" rather than as empty bytes, so it never matches an
  // expected empty text.
  QByteArray onDisk() const {
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  static QStringList names(const TAliasFileEditor& e) {
    QStringList l;
    for (const TAliasSection& s : e.Sections()) l << s.name;
    return l;
  }
  QTemporaryDir dir_;
};

// Each case starts from a fresh kFile and a fresh editor; Text() is checked before Save and the
// disk after it, so the bytes in memory and the bytes written must both match.
TEST_F(AliasFileEditorTest, EachChangeRewritesOnlyItsAliasAndKeepsEveryOtherByte) {
  const struct {
    const char* what;
    std::function<void(TAliasFileEditor&)> change;
    QByteArray expected;
  } cases[] = {
      {"add",
       [](TAliasFileEditor& e) {
         // The lower-case driver is written as TYPE=POSTGRESQL, the spaces around the server value
         // are trimmed, and the empty CONNECT TIMEOUT gets no line. Because kFile has no final
         // line end, the first "\n" ends "; last words" and the second leaves a blank line before
         // [Stock].
         e.Add("Stock", "postgresql",
               P({{"SERVER NAME", " 127.0.0.1:5432 "},
                  {"DATABASE NAME", "stock"},
                  {"USER NAME", "keeper"},
                  {"CONNECT TIMEOUT", ""}}));
       },
       kFile + "\n\n[Stock]\nTYPE=POSTGRESQL\nSERVER NAME=127.0.0.1:5432\n"
               "DATABASE NAME=stock\nUSER NAME=keeper\n"},
      {"edit: a changed value in place, an unchanged one as written, a new one after the last",
       [](TAliasFileEditor& e) {
         e.Edit(0, "POSTGRESQL",
                P({{"SERVER NAME", "10.0.0.5:5432"},
                   {"DATABASE NAME", "sales2025"},
                   {"USER NAME", "clerk"},
                   {"CONNECT TIMEOUT", "5"}}));
       },
       QByteArray(kFile)
           .replace("DATABASE NAME=sales\n", "DATABASE NAME=sales2025\n")
           .replace("COLOUR=blue\n", "COLOUR=blue\nCONNECT TIMEOUT=5\n")},
      {"edit: another driver drops the old driver's parameters",
       [](TAliasFileEditor& e) {
         // The switch from STANDARD drops PATH, and the new lines end in \r\n like their [Local]
         // header.
         e.Edit(1, "POSTGRESQL",
                P({{"SERVER NAME", "db:5432"}, {"DATABASE NAME", "x"}, {"USER NAME", "me"}}));
       },
       QByteArray(kFile).replace(
           "TYPE=STANDARD\r\nPATH=/tmp/local.sqlite\r\n",
           "TYPE=POSTGRESQL\r\nSERVER NAME=db:5432\r\nDATABASE NAME=x\r\nUSER NAME=me\r\n")},
      {"edit: an emptied optional parameter's line goes",
       [](TAliasFileEditor& e) {
         // The first edit adds CONNECT TIMEOUT=9; the second empties it, so its line is removed
         // and the file is kFile again, byte for byte.
         e.Edit(0, "POSTGRESQL",
                P({{"SERVER NAME", "10.0.0.5:5432"},
                   {"DATABASE NAME", "sales"},
                   {"USER NAME", "clerk"},
                   {"CONNECT TIMEOUT", "9"}}));
         e.Edit(0, "POSTGRESQL",
                P({{"SERVER NAME", "10.0.0.5:5432"},
                   {"DATABASE NAME", "sales"},
                   {"USER NAME", "clerk"},
                   {"CONNECT TIMEOUT", ""}}));
       },
       kFile},
      {"rename: the header alone", [](TAliasFileEditor& e) { e.Rename(1, "Local files"); },
       QByteArray(kFile).replace("[Local]\r\n", "[Local files]\r\n")},
      {"rename to another case of its own name", [](TAliasFileEditor& e) { e.Rename(0, "Sales"); },
       QByteArray(kFile).replace("[SALES]", "[Sales]")},
      {"delete: its lines go, its comment and the blank lines stay",
       [](TAliasFileEditor& e) { e.Remove(0); },
       "; my aliases\n# second comment\n\n; the office server\n\n"
       "[Local]\r\nTYPE=STANDARD\r\nPATH=/tmp/local.sqlite\r\n; last words"},
      {"delete the last, then add: the file ends well",
       [](TAliasFileEditor& e) {
         // With Local gone, "; last words" is still the last line without a line end, so the added
         // section first ends that line.
         e.Remove(1);
         e.Add("L2", "STANDARD", P({{"PATH", "/tmp/l2.sqlite"}}));
       },
       QByteArray(kFile).replace("[Local]\r\nTYPE=STANDARD\r\nPATH=/tmp/local.sqlite\r\n", "") +
           "\n\n[L2]\nTYPE=STANDARD\nPATH=/tmp/l2.sqlite\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write(kFile);
    TAliasFileEditor editor(path());
    c.change(editor);
    EXPECT_EQ(editor.Text().toStdString(), c.expected.toStdString());
    editor.Save();
    EXPECT_EQ(onDisk().toStdString(), c.expected.toStdString());
    // What was written is what the session reads: no alias lost, none broken.
    const TAliasFile read = ReadAliasFile(path());
    // Problems may be reported, but none may drop an alias from what the session loads.
    for (const TAliasProblem& p : read.problems) EXPECT_FALSE(p.leftOut) << p.message.toStdString();
  }
}

// Each bad change must throw EAliasEditError with the expected phrase in its message and leave the
// editor's text exactly kFile, so nothing of a refused change is kept.
TEST_F(AliasFileEditorTest, AChangeThatCannotBeTakenIsRefusedWholeAndSaysWhy) {
  // A complete POSTGRESQL parameter set, so each case fails only on the one thing it changes.
  const TParams pg = P({{"SERVER NAME", "h:1"}, {"DATABASE NAME", "d"}, {"USER NAME", "u"}});
  const struct {
    const char* what;
    std::function<void(TAliasFileEditor&)> change;
    QString says;
  } cases[] = {
      {"no name", [&](TAliasFileEditor& e) { e.Add("  ", "POSTGRESQL", pg); }, "needs a name"},
      {"a ]", [&](TAliasFileEditor& e) { e.Add("A]B", "POSTGRESQL", pg); }, "holds a \"]\""},
      {"a line break", [&](TAliasFileEditor& e) { e.Add("A\nTYPE=X", "POSTGRESQL", pg); },
       "'A\\nTYPE=X' holds a control character"},
      {"DEMO in any case", [&](TAliasFileEditor& e) { e.Add("Demo", "POSTGRESQL", pg); },
       "DEMO is the built-in alias"},
      {"a duplicate in another case",
       [&](TAliasFileEditor& e) { e.Add("sales", "POSTGRESQL", pg); }, "already an alias 'SALES'"},
      {"a rename onto another", [&](TAliasFileEditor& e) { e.Rename(0, "LOCAL"); },
       "already an alias 'Local'"},
      {"a password",
       [&](TAliasFileEditor& e) {
         // The key is lower case and is still taken as a password.
         TParams withPassword = pg;
         withPassword.setValue("password", "secret");
         e.Add("NEW", "POSTGRESQL", withPassword);
       },
       "a password is never written into the alias file"},
      {"a line break in a value",
       [&](TAliasFileEditor& e) {
         // The line break would have written a separate PASSWORD line; it is refused as a control
         // character.
         e.Add("NEW", "POSTGRESQL",
               P({{"SERVER NAME", "h:1\nPASSWORD=x"}, {"DATABASE NAME", "d"}, {"USER NAME", "u"}}));
       },
       "the value of 'SERVER NAME' holds a control character"},
      {"an unknown driver", [&](TAliasFileEditor& e) { e.Add("NEW", "NOSUCH", pg); },
       "unknown TYPE 'NOSUCH'"},
      {"a parameter the driver does not take",
       [&](TAliasFileEditor& e) {
         // The message lists the parameters the driver does take, in the order PATH, CONNECT
         // TIMEOUT.
         e.Add("NEW", "STANDARD", P({{"PATH", "/x"}, {"USER NAME", "u"}}));
       },
       "a STANDARD alias takes PATH, CONNECT TIMEOUT, not 'USER NAME'"},
      {"a required parameter emptied",
       [&](TAliasFileEditor& e) {
         // USER NAME is left out, and the message names the alias being edited.
         e.Edit(0, "POSTGRESQL", P({{"SERVER NAME", "h:1"}, {"DATABASE NAME", "d"}}));
       },
       "The alias SALES is not saved: missing required parameter 'USER NAME'"},
      {"a timeout that is no number",
       [&](TAliasFileEditor& e) {
         TParams t = pg;
         t.setValue("CONNECT TIMEOUT", "soon");
         e.Add("NEW", "POSTGRESQL", t);
       },
       // A line that was never written has no number to give.
       "The alias NEW is not saved: 'CONNECT TIMEOUT' takes a whole number of seconds from 1 to "
       "3600, not 'soon'."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write(kFile);
    TAliasFileEditor editor(path());
    // If the change returns without throwing, ADD_FAILURE records that it was accepted.
    try {
      c.change(editor);
      ADD_FAILURE() << "accepted";
    } catch (const EAliasEditError& e) {
      EXPECT_TRUE(e.Message().contains(c.says)) << e.Message().toStdString();
    }
    EXPECT_EQ(editor.Text(), kFile);
  }
}

// The file has a parameter before any section, a non-parameter line inside BROKEN, a header
// without its closing bracket, and junk after it.
TEST_F(AliasFileEditorTest, AMalformedFileIsListedEditedAroundItsFaultsAndMendedByDeleting) {
  const QByteArray file =
      "STRAY=1\n"
      "[GOOD]\n"
      "TYPE=STANDARD\n"
      "PATH=/a\n"
      "[BROKEN]\n"
      "TYPE=STANDARD\n"
      "this line is no parameter\n"
      "PATH=/b\n"
      "[unterminated\n"
      "junk\n"
      "[LAST]\n"
      "TYPE=STANDARD\n"
      "PATH=/c\n";
  write(file);
  TAliasFileEditor editor(path());
  const QList<TAliasSection> sections = editor.Sections();
  // "[unterminated" gives no section, so only three aliases are listed.
  EXPECT_EQ(names(editor), QStringList({"GOOD", "BROKEN", "LAST"}));
  ASSERT_EQ(sections.size(), 3);
  EXPECT_TRUE(sections[0].problem.isEmpty()) << sections[0].problem.toStdString();
  EXPECT_TRUE(sections[1].problem.contains("line 7, alias BROKEN: malformed line"))
      << sections[1].problem.toStdString();
  // The parameters around the bad line are still read.
  EXPECT_EQ(sections[1].params.value("PATH"), "/b");

  // Another alias is edited with every odd line kept.
  editor.Edit(2, "STANDARD", P({{"PATH", "/c2"}}));
  // Only the PATH=/c line changes; the stray, unterminated and junk lines are kept as they were.
  EXPECT_EQ(editor.Text(), QByteArray(file).replace("PATH=/c\n", "PATH=/c2\n"));
  // The broken one cannot be saved as it stands: its fault is named.
  try {
    editor.Edit(1, "STANDARD", P({{"PATH", "/b2"}}));
    ADD_FAILURE() << "accepted";
  } catch (const EAliasEditError& e) {
    EXPECT_TRUE(e.Message().startsWith("The alias BROKEN is not saved: malformed line"))
        << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("(line 7 of the alias file ")) << e.Message().toStdString();
  }
  // Deleting it takes its stray line along, so GOOD does not inherit it.
  editor.Remove(1);
  // BROKEN's lines go, including its bad line, while "[unterminated" and "junk" stay where they
  // were.
  editor.Save();
  EXPECT_EQ(onDisk(),
            "STRAY=1\n[GOOD]\nTYPE=STANDARD\nPATH=/a\n[unterminated\njunk\n"
            "[LAST]\nTYPE=STANDARD\nPATH=/c2\n");
  // Reading back the saved file, GOOD and LAST are usable, in file order.
  QStringList usable;
  for (const TAliasEntry& e : ReadAliasFile(path()).entries) usable << e.name;
  EXPECT_EQ(usable, QStringList({"GOOD", "LAST"}));
}

TEST_F(AliasFileEditorTest, AHandWrittenPasswordIsKeptInAPrivateFileAndRefusedInAReadableOne) {
  const QByteArray file =
      "[FB]\nTYPE=INTRBASE\nSERVER NAME=/tmp/x.fdb\nUSER NAME=SYSDBA\nPASSWORD=by-hand\n"
      "[OTHER]\nTYPE=STANDARD\nPATH=/a\n";
  {
    SCOPED_TRACE("private");
    write(file, kPrivate);
    TAliasFileEditor editor(path());
    // PASSWORD is not among the params, so its line stays; only an empty value removes a line.
    editor.Edit(0, "INTRBASE", P({{"SERVER NAME", "/tmp/y.fdb"}, {"USER NAME", "SYSDBA"}}));
    editor.Save();
    EXPECT_EQ(onDisk(), QByteArray(file).replace("x.fdb", "y.fdb"));
    // The file that replaced the old one is as private as it was.
    EXPECT_EQ(QFile(path()).permissions() & ~(QFile::ReadUser | QFile::WriteUser), kPrivate);
  }
  {
    SCOPED_TRACE("readable by others");
    write(file, kShared);
    TAliasFileEditor editor(path());
    editor.Edit(1, "STANDARD", P({{"PATH", "/b"}}));
    try {
      editor.Save();
      ADD_FAILURE() << "saved";
    } catch (const EAliasEditError& e) {
      EXPECT_TRUE(e.Message().contains("line 5 (alias FB) holds a PASSWORD and others may read"))
          << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains("chmod 600")) << e.Message().toStdString();
      EXPECT_FALSE(e.Message().contains("by-hand")) << e.Message().toStdString();
    }
    EXPECT_EQ(onDisk(), file);
  }
}

TEST_F(AliasFileEditorTest, AFailedWriteOrAFileChangedMeanwhileLeavesTheOldFileWhole) {
  write(kFile);
  {
    SCOPED_TRACE("a write the file system refuses");
    TAliasFileEditor editor(path());
    // A 4096-byte PATH makes the new text far larger than the old file.
    editor.Add("BIG", "STANDARD", P({{"PATH", QByteArray(4096, 'p').constData()}}));
    // Files may grow a little past the old file's size: the new one is cut
    // short, which must not replace the old one.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Ignoring SIGXFSZ makes a write past the size limit fail with an error instead of ending the
    // test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // The limit is the old file's size plus 16 bytes, so the old file fits and the new text is cut
    // short.
    small.rlim_cur = rlim_t(kFile.size() + 16);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool refused = false;
    try {
      editor.Save();
    } catch (const EAliasEditError& e) {
      refused = true;
      EXPECT_TRUE(e.Message().contains("cannot be saved")) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains("it is as it was")) << e.Message().toStdString();
    }
    // The old limit and handler are restored before the checks, so later writes in this process
    // are not cut.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(refused);
    EXPECT_EQ(onDisk(), kFile);
    // Only aliases.conf is left, so no partial temporary file remains beside it.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList({"aliases.conf"}));
  }
  {
    SCOPED_TRACE("a file changed by hand meanwhile");
    // The editor reads kFile here; the file is replaced by hand afterwards, so Save must find that
    // the file on disk differs from what it read.
    TAliasFileEditor editor(path());
    editor.Remove(0);
    const QByteArray byHand = kFile + "\n[HAND]\nTYPE=STANDARD\nPATH=/h\n";
    write(byHand);
    try {
      editor.Save();
      ADD_FAILURE() << "saved";
    } catch (const EAliasEditError& e) {
      EXPECT_TRUE(e.Message().contains("was changed by someone else")) << e.Message().toStdString();
    }
    EXPECT_EQ(onDisk(), byHand);
  }
}

// Neither the strandix folder nor the file exists yet; the editor starts with no sections, and
// Save creates both.
TEST_F(AliasFileEditorTest, AMissingFileAndFolderAreMadeByTheFirstAlias) {
  const QString nested = dir_.filePath(QStringLiteral("strandix/aliases.conf"));
  TAliasFileEditor editor(nested);
  EXPECT_TRUE(editor.Sections().isEmpty());
  editor.Add("ONE", "STANDARD", P({{"PATH", "/one"}}));
  editor.Save();
  QFile f(nested);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // With nothing before it, the first section gets no leading blank lines.
  EXPECT_EQ(f.readAll(), "[ONE]\nTYPE=STANDARD\nPATH=/one\n");
}

// For every known driver, each offered parameter's required flag matches the driver's
// requiredParams, every required one is offered, PASSWORD never is, and CONNECT TIMEOUT always is.
TEST(AliasParams, EveryDriverOffersItsParametersWithTheirMeaningAndNeverAPassword) {
  for (const QString& name : DriverNames()) {
    SCOPED_TRACE(name.toStdString());
    const TDriverInfo* driver = FindDriver(name);
    const QList<TAliasParam> params = AliasParamsOf(*driver);
    QStringList offered;
    for (const TAliasParam& p : params) {
      offered << p.name;
      EXPECT_EQ(p.required, driver->requiredParams.contains(p.name)) << p.name.toStdString();
    }
    for (const QString& required : driver->requiredParams) EXPECT_TRUE(offered.contains(required));
    EXPECT_FALSE(offered.contains("PASSWORD"));
    EXPECT_TRUE(offered.contains("CONNECT TIMEOUT"));
  }
  // Gives an empty string when the driver offers no such parameter, which fails the contains
  // checks below.
  const auto meaning = [](const char* driver, const char* param) {
    for (const TAliasParam& p : AliasParamsOf(*FindDriver(driver)))
      if (p.name == QLatin1String(param)) return p.meaning;
    return QString();
  };
  EXPECT_TRUE(meaning("INTRBASE", "SERVER NAME").contains("host:/path/file.fdb"));
  EXPECT_TRUE(meaning("POSTGRESQL", "SERVER NAME").contains("host:port"));
  // Each server's example names its own default port.
  EXPECT_TRUE(meaning("POSTGRESQL", "SERVER NAME").contains(":5432"));
  EXPECT_TRUE(meaning("MYSQL", "SERVER NAME").contains(":3306"));
  EXPECT_TRUE(meaning("STANDARD", "PATH").contains("must exist"));
}

}  // namespace
}  // namespace strandix
