/*
 * Checks the demo main window as first built, before any connection: its alias list, the nine
 * option boxes with their captions, tooltips, initial ticks and disabled state, the grid tooltip,
 * the menu order, Quit, and how panel, memo and grid stack. The fixture points STRANDIX_ALIASES at
 * a file in its own temporary folder and reloads the session's aliases. Each test does this before
 * building TFMain. TearDown clears the variable and reloads again, so no later test sees that
 * file.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "demo/MainWindow.h"
#include "platform/engine/Session.h"
#include "platform/ui/qt/DBGrid.h"
#include "platform/ui/qt/QtDialogs.h"
#include "tests/common/ScriptedDialogs.h"

namespace strandix {
namespace {

// Returns the combo's texts in index order, so comparing lists also catches entries that are
// extra, missing or out of order.
QStringList Items(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

// Each test points the session at an alias file of its own.
class MainWindow : public ::testing::Test {
 protected:
  // A null array skips the write, which leaves the variable naming a path with no file;
  // QByteArray("") is not null and would write an empty file instead.
  void useAliasFile(const QByteArray& content) {
    const QString path = dir_.filePath(QStringLiteral("aliases.conf"));
    if (!content.isNull()) {
      QFile f(path);
      // Inside this void helper, ASSERT_TRUE returns only from the helper; the test goes on,
      // already marked failed.
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(content);
    }
    // The variable is set before ReloadAliases so that the reload reads this path.
    qputenv("STRANDIX_ALIASES", path.toLocal8Bit());
    Session().ReloadAliases();
  }
  // Clearing the variable and reloading puts the session back on its default aliases; dir_ and its
  // file go with the fixture.
  void TearDown() override {
    qunsetenv("STRANDIX_ALIASES");
    Session().ReloadAliases();
  }
  QTemporaryDir dir_;
};

TEST_F(MainWindow, OpensWithTheAliasListAndDisabledOptions) {
  useAliasFile(QByteArray());  // no file: the built-in alias only
  // The scope records every dialog, and the empty list checked at the end shows that building and
  // showing the window asks nothing.
  TScriptedDialogsScope scope;
  TFMain window;
  window.show();
  ASSERT_TRUE(window.isVisible());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Strandix"));
  EXPECT_EQ(window.objectName(), QStringLiteral("FMain"));
  const QStringList aliases = Items(window.ComboBox2);
  ASSERT_FALSE(aliases.isEmpty());
  EXPECT_EQ(aliases.first(), QStringLiteral("DEMO"));
  EXPECT_EQ(window.ComboBox2->currentIndex(), -1) << "no alias chosen at start";
  EXPECT_EQ(window.ComboBox1->count(), 0) << "no table list before a connection";
  EXPECT_FALSE(window.ComboBox2->isEditable());
  EXPECT_EQ(window.Label2->text(), QStringLiteral("Database"));
  EXPECT_EQ(window.Label1->text(), QStringLiteral("Table"));
  EXPECT_TRUE(window.FirstConnection);
  EXPECT_TRUE(scope.dialogs.asked().isEmpty());
}

TEST_F(MainWindow, AliasesAreListedSorted) {
  useAliasFile(
      "[ZOO]\nTYPE=STANDARD\nPATH=/tmp/zoo.sqlite\n"
      "[ACCOUNTS]\nTYPE=STANDARD\nPATH=/tmp/accounts.sqlite\n");
  TFMain window;
  // The file lists ZOO before ACCOUNTS, yet the combo sorts them with the built-in DEMO merged in
  // by name rather than pinned first.
  EXPECT_EQ(Items(window.ComboBox2), (QStringList{"ACCOUNTS", "DEMO", "ZOO"}));
}

TEST_F(MainWindow, OptionBoxesCarryTheirCaptionsHintsAndStartDisabled) {
  useAliasFile(QByteArray());
  TFMain window;
  // One row per box; the hint is passed through DisplayText before it is compared, so the tooltip
  // is expected in its displayed form.
  const struct {
    QCheckBox* box;
    const char* name;
    const char* caption;
    QString hint;
    bool checked;
  } boxes[] = {
      {window.CBxPrimary, "CBxPrimary", "Primary keys", "Show / Hide Primary Keys", true},
      {window.CBxForeign, "CBxForeign", "Foreign keys", "Show / Hide Foreign Keys", true},
      {window.CBxPrefiltered, "CBxPrefiltered", "Prefiltered", kPrefilteredHint, false},
      {window.CBxSelection, "CBxSelection", "Selection", kSelectionHint, false},
      {window.CBxShowTree, "CBxShowTree", "Show tree", "Show / Hide the Master Table Tree", true},
      {window.CBxShowSQL, "CBxShowSQL", "Show SQL", "Show / Hide the SQL text of queries", false},
      {window.CBxOuter, "CBxOuter", "Outer Joins", "Disable / Enable outer joins", true},
      {window.CBxLock, "CBxLock", "Lock tree",
       "Disable / Enable user ability to modify the TreeView", false},
      {window.CBxExtend, "CBxExtend", "Extended", "Enable / Disable the extended capacities",
       false},
  };
  // Nine is the number of rows above, so the table covers as many boxes as the window lists.
  ASSERT_EQ(window.OptionBoxes().size(), 9);
  for (const auto& b : boxes) {
    EXPECT_EQ(b.box->objectName(), QLatin1String(b.name));
    EXPECT_EQ(b.box->text(), QLatin1String(b.caption));
    EXPECT_EQ(b.box->toolTip(), DisplayText(b.hint)) << b.name;
    EXPECT_EQ(b.box->isChecked(), b.checked) << b.name;
    EXPECT_FALSE(b.box->isEnabled()) << b.name;
  }
  EXPECT_EQ(window.DBGrid1->toolTip(),
            QStringLiteral("Double-Click : Sort a column\nCtrl-Double-Click : Sort more columns "
                           "(Asc/Desc)\nRight-Click  : Modify / Navigate\nMemo and Graphic "
                           "Fields : Click to view content"));
}

TEST_F(MainWindow, MenuHasTheCommandsInOrder) {
  useAliasFile(QByteArray());
  TFMain window;
  QStringList top;
  // Texts keep their & mnemonic markers, so the expected strings carry them too.
  for (QAction* a : window.menuBar()->actions()) top << a->text();
  EXPECT_EQ(top, (QStringList{"&Quit", "&Utilities", "&Help"}));
  QStringList utilities, help;
  for (QAction* a : window.Utilities1->actions()) utilities << a->text();
  for (QAction* a : window.Help1->actions()) help << a->text();
  EXPECT_EQ(utilities,
            (QStringList{"&Export", "&Read Structure", "&Aliases...", "&Show All Tables"}));
  EXPECT_EQ(help, (QStringList{"&About", "&ShowHints"}));
  EXPECT_TRUE(window.ShowHints1->isChecked());
  EXPECT_FALSE(window.ShowAllTables1->isChecked());
}

TEST_F(MainWindow, QuitClosesTheWindow) {
  useAliasFile(QByteArray());
  TFMain window;
  window.show();
  window.Exit1->trigger();
  EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindow, PanelSitsAboveTheMemoAndTheGrid) {
  useAliasFile(QByteArray());
  TFMain window;
  window.show();
  EXPECT_EQ(window.Panel1->height(), 81);
  // mapTo gives positions in the window's own coordinates, so the stacking checks hold however
  // deeply the widgets are nested.
  const int panelBottom = window.Panel1->mapTo(&window, QPoint(0, window.Panel1->height())).y();
  const int memoTop = window.Memo1->mapTo(&window, QPoint(0, 0)).y();
  const int gridTop = window.DBGrid1->mapTo(&window, QPoint(0, 0)).y();
  EXPECT_LE(panelBottom, memoTop);
  EXPECT_LT(memoTop, gridTop);
  EXPECT_EQ(window.Memo1->height(), 80);
  EXPECT_GT(window.DBGrid1->height(), window.Memo1->height()) << "the grid takes the rest";
}

}  // namespace
}  // namespace strandix
