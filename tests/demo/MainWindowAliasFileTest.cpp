// The main window on an alias file with problems: it opens with every
// usable alias listed, tells what is wrong once at start-up, and the
// aliases listed connect.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include "demo/MainWindow.h"
#include "platform/engine/Session.h"
#include "tests/common/ScriptedDialogs.h"

namespace strandix {
namespace {

class MainWindowAliasFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every file and variable below points into dir_, so an invalid temporary directory stops the
    // test before anything is set.
    ASSERT_TRUE(dir_.isValid());
    qputenv("STRANDIX_REGISTRY", dir_.filePath(QStringLiteral("registry.sqlite")).toLocal8Bit());
    // good.sqlite is created empty so that the PATH of the GOOD alias names a file that exists.
    QFile(dir_.filePath(QStringLiteral("good.sqlite"))).open(QIODevice::WriteOnly);
  }
  // TearDown clears both variables before reloading, so aliases loaded afterwards no longer come
  // from this test's file.
  void TearDown() override {
    qunsetenv("STRANDIX_ALIASES");
    qunsetenv("STRANDIX_REGISTRY");
    Session().ReloadAliases();
  }
  // The file holds a good alias GOOD after the given text.
  void useAliasFile(const QByteArray& text) {
    QFile f(dir_.filePath(QStringLiteral("aliases.conf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text + "\n[GOOD]\nTYPE=STANDARD\nPATH=" + dir_.filePath("good.sqlite").toUtf8() + "\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    qputenv("STRANDIX_ALIASES", f.fileName().toLocal8Bit());
    // Reloading after the variable is set makes the session read this file before any window is
    // built.
    Session().ReloadAliases();
  }
  // Collects the box's texts in order, so whole lists can be compared, order included.
  static QStringList items(const QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
  }
  QTemporaryDir dir_;
};

TEST_F(MainWindowAliasFile, ProblemsAreToldOnceAtStartAndTheUsableAliasesListed) {
  QByteArray twelveBad;
  // Builds sections BAD1 to BAD12, each with TYPE=NONE. The warning is expected to show BAD10 but
  // not BAD11 and to end with "and 2 more": ten shown out of twelve leaves 2.
  for (int i = 1; i <= 12; ++i) twelveBad += "[BAD" + QByteArray::number(i) + "]\nTYPE=NONE\n";
  const struct {
    const char* what;
    QByteArray text;
    QStringList aliases;
    QStringList says;  // pieces of the one warning; none: no warning
  } cases[] = {
      {"a sound file", "", {"DEMO", "GOOD"}, {}},
      {"a bad section",
       "[BROKEN]\nTYPE=NO_SUCH_DRIVER\n",
       {"DEMO", "GOOD"},
       {"the aliases listed can be used", "line 2, alias BROKEN: unknown TYPE 'NO_SUCH_DRIVER'"}},
      {"an unknown parameter",
       "[LOCAL]\nTYPE=STANDARD\nPATH=/tmp/local.sqlite\nPASWORD=x\n",
       {"DEMO", "GOOD", "LOCAL"},
       {"line 4, alias LOCAL: unknown parameter 'PASWORD' is ignored"}},
      {"more problems than the message shows",
       twelveBad,
       {"DEMO", "GOOD"},
       {"alias BAD10:", "... and 2 more (strandix aliases lists them all)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    useAliasFile(c.text);
    TScriptedDialogsScope scope;
    // An OK is queued only when a warning is expected. The sound-file case queues none and then
    // checks that nothing was asked.
    if (!c.says.isEmpty()) scope.dialogs.answerMessage(mrOk);
    // The window is built after the file is loaded and the answer queued, because the warning
    // comes while it starts.
    TFMain window;
    // DEMO leads the list, followed by the file's usable aliases. BROKEN and the BADn sections
    // never appear.
    EXPECT_EQ(items(window.ComboBox2), c.aliases);
    if (c.says.isEmpty()) {
      EXPECT_TRUE(scope.dialogs.asked().isEmpty());
      continue;
    }
    // Exactly one dialog is expected: every problem goes into a single message.
    ASSERT_EQ(scope.dialogs.asked().size(), 1);
    const auto& warning = scope.dialogs.asked().first();
    EXPECT_EQ(warning.kind, ScriptedDialogs::Kind::MessageDlg);
    EXPECT_EQ(warning.type, TMsgDlgType::mtWarning);
    EXPECT_EQ(warning.buttons, unsigned(mbOK));
    for (const QString& piece : c.says)
      EXPECT_TRUE(warning.text.contains(piece)) << warning.text.toStdString();
    // This runs for every warning case, but only the twelve-bad text has a BAD11 that could leak.
    EXPECT_FALSE(warning.text.contains("alias BAD11:")) << warning.text.toStdString();

    // A usable alias connects, and nothing is told again.
    window.ComboBox2->setCurrentIndex(window.ComboBox2->findText(QStringLiteral("GOOD")));
    // Connecting is driven by calling the change handler after the index is set.
    window.ComboBox2Change();
    EXPECT_FALSE(window.FirstConnection);
    // Only message dialogs are counted. After connecting to GOOD, the count must still be the
    // single start-up warning.
    int messages = 0;
    for (const auto& a : scope.dialogs.asked())
      if (a.kind == ScriptedDialogs::Kind::MessageDlg) ++messages;
    EXPECT_EQ(messages, 1);
  }
}

}  // namespace
}  // namespace strandix
