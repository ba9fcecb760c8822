// "&Aliases..." on the main window: a person adds a PostgreSQL alias to the
// test engine, tries it (a wrong password says what the server said), saves
// it, sees it in the Database box at once and connects it; the file keeps
// its comments. The connected alias is neither renamed nor deleted; a
// connection test that hangs is cancelled from the busy indicator. What is
// typed and not saved is never dropped without asking.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <array>

#include "components/structure/DBStruct.h"
#include "demo/AliasManager.h"
#include "demo/MainWindow.h"
#include "platform/engine/Session.h"
#include "tests/common/ScriptedBusy.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/common/SilentServer.h"
#include "tests/common/TestEngines.h"
#include "tests/demo/DemoWindowTest.h"

namespace strandix {
namespace {

using testing::TestEngine;

const QByteArray kOwnFile =
    "; aliases of this machine\n"
    "\n"
    "[LOCAL]\n"
    "TYPE=STANDARD\n"
    "# kept by hand\n"
    "PATH=/nowhere/local.sqlite\n";

class MainWindowAliasManager : public TDemoFilesTest {
 protected:
  void SetUp() override {
    TDemoFilesTest::SetUp();
    WriteAliases(kOwnFile);
    if (HasFatalFailure()) return;
    window_ = std::make_unique<TFMain>();
    window_->show();
    choose(QStringLiteral("DEMO"));
    window_->ComboBox2Change();
    ASSERT_TRUE(window_->DBStruct1->Connected());
  }
  void TearDown() override {
    window_.reset();
    TDemoFilesTest::TearDown();
  }
  QString path() const { return AliasesPath(); }
  QByteArray onDisk() const {
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void choose(const QString& alias) {
    window_->ComboBox2->setCurrentIndex(window_->ComboBox2->findText(alias));
  }
  QStringList databaseBox() const {
    QStringList l;
    for (int i = 0; i < window_->ComboBox2->count(); ++i) l << window_->ComboBox2->itemText(i);
    return l;
  }
  static QStringList listed(const TAliasManager* m) {
    QStringList l;
    for (int i = 0; i < m->ListAliases->count(); ++i) l << m->ListAliases->item(i)->text();
    return l;
  }
  static void selectRow(TAliasManager* m, const QString& startsWith) {
    for (int i = 0; i < m->ListAliases->count(); ++i)
      if (m->ListAliases->item(i)->text().startsWith(startsWith)) m->ListAliases->setCurrentRow(i);
    // The question about changes not saved comes once the list is done.
    QCoreApplication::processEvents();
  }
  static void chooseType(TAliasManager* m, const QString& type) {
    const int i = m->ComboType->findText(type);
    m->ComboType->setCurrentIndex(i);
    emit m->ComboType->activated(i);
  }
  // Runs the manager from the menu with script as the person's doings.
  void runManager(const std::function<void(TAliasManager*)>& script) {
    scope_.dialogs.answerModal([&](QObject* form) {
      auto* m = qobject_cast<TAliasManager*>(form);
      EXPECT_NE(m, nullptr);
      if (m) script(m);
      return int(mrOk);
    });
    window_->BDEAdmin1->trigger();
    EXPECT_EQ(scope_.dialogs.unanswered(), 0);
  }
  QStringList asked(qsizetype from) const { return scope_.dialogs.texts().mid(from); }

  TScriptedDialogsScope scope_;
  std::unique_ptr<TFMain> window_;
};

TEST_F(MainWindowAliasManager, APostgresAliasIsAddedTriedSavedListedAndConnected) {
  STRANDIX_REQUIRE_ENGINE(TestEngine::PostgreSQL, pg);
  const QString server = QStringLiteral("%1:%2").arg(pg.host).arg(pg.port);
  const qsizetype before = scope_.dialogs.texts().size();
  runManager([&](TAliasManager* m) {
    scope_.dialogs.answerLogin(pg.user, QStringLiteral("not-the-password"))
        .answerMessage(mrOk)  // what the server said
        .answerLogin(pg.user, pg.password)
        .answerMessage(mrOk);  // connected
    EXPECT_EQ(listed(m), QStringList({"DEMO  (built in)", "LOCAL"}));
    // DEMO is shown, never changed.
    EXPECT_FALSE(m->ButtonSave->isEnabled());
    EXPECT_FALSE(m->ButtonDelete->isEnabled());
    EXPECT_TRUE(m->ParamField("PATH")->isReadOnly());

    m->ButtonNew->click();
    m->EditName->setText(QStringLiteral("SALESPG"));
    chooseType(m, QStringLiteral("POSTGRESQL"));
    ASSERT_NE(m->ParamField("SERVER NAME"), nullptr);
    EXPECT_EQ(m->ParamField("PASSWORD"), nullptr);
    EXPECT_TRUE(m->ParamField("SERVER NAME")->toolTip().contains("host:port"));
    m->ParamField("SERVER NAME")->setText(server);
    m->ParamField("DATABASE NAME")->setText(pg.database);
    m->ParamField("USER NAME")->setText(pg.user);
    m->ButtonTest->click();         // a wrong password
    m->ButtonTest->click();         // the right one
    EXPECT_EQ(onDisk(), kOwnFile);  // trying writes nothing
    m->ButtonSave->click();
    // At once, with the manager still open.
    EXPECT_TRUE(databaseBox().contains("SALESPG")) << databaseBox().join(",").toStdString();
    EXPECT_EQ(window_->ComboBox2->currentText(), "DEMO");
    EXPECT_EQ(m->ListAliases->currentItem()->text(), "SALESPG");
    EXPECT_EQ(m->LabelProblem->text(), "SALESPG is saved in the alias file.");
  });
  const QStringList texts = asked(before);
  ASSERT_EQ(texts.size(), 5) << texts.join(" | ").toStdString();
  EXPECT_EQ(texts[1], "SALESPG (test)");  // the login prompt names the alias being tried
  EXPECT_TRUE(texts[2].contains("Cannot connect (database 'SALESPG (test)')"))
      << texts[2].toStdString();
  EXPECT_TRUE(texts[2].contains("password authentication failed")) << texts[2].toStdString();
  EXPECT_EQ(texts[4], "Connected to database 'SALESPG (test)': the parameters are right.");

  EXPECT_EQ(onDisk(), kOwnFile + "\n[SALESPG]\nTYPE=POSTGRESQL\nSERVER NAME=" + server.toUtf8() +
                          "\nDATABASE NAME=" + pg.database.toUtf8() +
                          "\nUSER NAME=" + pg.user.toUtf8() + "\n");
  EXPECT_FALSE(onDisk().contains(pg.password.toUtf8()));

  scope_.dialogs.answerLogin(pg.user, pg.password);
  choose(QStringLiteral("SALESPG"));
  window_->ComboBox2Change();
  EXPECT_TRUE(window_->DBStruct1->Connected());
  EXPECT_EQ(window_->DBStruct1->AliasName(), "SALESPG");
}

TEST_F(MainWindowAliasManager, EditRenameAndDeleteFollowTheDatabaseBoxAndSpareTheConnectedAlias) {
  runManager([&](TAliasManager* m) {
    selectRow(m, "LOCAL");
    EXPECT_EQ(m->ParamField("PATH")->text(), "/nowhere/local.sqlite");
    m->ParamField("PATH")->setText(QStringLiteral("/elsewhere/local.sqlite"));
    m->ButtonSave->click();
    EXPECT_EQ(onDisk(), QByteArray(kOwnFile).replace("/nowhere/", "/elsewhere/"));
    scope_.dialogs.answerInput(QStringLiteral("Local files"));
    m->ButtonRename->click();
    EXPECT_EQ(databaseBox(), QStringList({"DEMO", "Local files"}));
    selectRow(m, "Local files");
    scope_.dialogs.answerMessage(mrYes);
    m->ButtonDelete->click();
    EXPECT_EQ(databaseBox(), QStringList({"DEMO"}));
    EXPECT_EQ(listed(m), QStringList({"DEMO  (built in)"}));
  });
  // The comments stay, the alias's lines go.
  EXPECT_EQ(onDisk(), "; aliases of this machine\n\n# kept by hand\n");

  // The alias connected in the window is neither renamed nor deleted.
  QFile f(path());
  ASSERT_TRUE(f.open(QIODevice::Append));
  f.write("[LOCAL2]\nTYPE=STANDARD\nPATH=" + dir_.filePath("demo.sqlite").toUtf8() + "\n");
  f.close();
  Session().ReloadAliases();
  window_->RefillAliasList();
  choose(QStringLiteral("LOCAL2"));
  window_->ComboBox2Change();
  ASSERT_EQ(window_->DBStruct1->AliasName(), "LOCAL2");
  const QByteArray file = onDisk();
  const qsizetype before = scope_.dialogs.texts().size();
  runManager([&](TAliasManager* m) {
    scope_.dialogs.answerMessage(mrOk).answerMessage(mrOk);
    selectRow(m, "LOCAL2");
    m->ButtonRename->click();
    m->ButtonDelete->click();
  });
  const QStringList texts = asked(before);
  ASSERT_EQ(texts.size(), 3) << texts.join(" | ").toStdString();
  EXPECT_TRUE(texts[1].contains("LOCAL2 is connected in the main window, so it cannot be renamed"))
      << texts[1].toStdString();
  EXPECT_TRUE(texts[2].contains("cannot be deleted")) << texts[2].toStdString();
  EXPECT_EQ(onDisk(), file);
  EXPECT_TRUE(window_->DBStruct1->Connected());
}

TEST_F(MainWindowAliasManager, AHangingServerIsLeftFromTheBusyIndicatorAndWhatCannotWorkIsRefused) {
  testing::TSilentServer silent;
  ASSERT_GT(silent.port(), 0);
  TScriptedBusyScope busy;
  busy.busy.pressCancel();
  const qsizetype before = scope_.dialogs.texts().size();
  runManager([&](TAliasManager* m) {
    scope_.dialogs.answerMessage(mrOk).answerMessage(mrOk);
    m->ButtonNew->click();
    m->EditName->setText(QStringLiteral("demo"));
    chooseType(m, QStringLiteral("POSTGRESQL"));
    m->ParamField("SERVER NAME")->setText(QStringLiteral("127.0.0.1:%1").arg(silent.port()));
    m->ParamField("DATABASE NAME")->setText(QStringLiteral("x"));
    m->ButtonTest->click();  // USER NAME missing
    m->ParamField("USER NAME")->setText(QStringLiteral("u"));
    m->ButtonTest->click();  // cancelled: nothing to say
    m->ButtonSave->click();  // DEMO is taken
    // Trying a file that is not there makes none.
    scope_.dialogs.answerMessage(mrNo).answerMessage(mrOk);
    m->ButtonNew->click();
    chooseType(m, QStringLiteral("STANDARD"));
    m->ParamField("PATH")->setText(dir_.filePath(QStringLiteral("typo.sqlite")));
    m->ButtonTest->click();
    // Nor is what Save would refuse said to be right.
    scope_.dialogs.answerMessage(mrOk);
    m->ParamField("PATH")->setText(dir_.filePath(QStringLiteral("demo.sqlite")));
    m->ParamField("CONNECT TIMEOUT")->setText(QStringLiteral("0"));
    m->ButtonTest->click();
  });
  const QStringList texts = asked(before);
  ASSERT_EQ(texts.size(), 6) << texts.join(" | ").toStdString();
  EXPECT_EQ(texts[5],
            "The new alias cannot be tried: 'CONNECT TIMEOUT' takes a whole number of seconds "
            "from 1 to 3600, not '0'.");
  EXPECT_EQ(texts[1], "Fill in USER NAME first: a POSTGRESQL alias needs it.");
  EXPECT_EQ(texts[2], "DEMO is the built-in alias; choose another name.");
  EXPECT_EQ(texts[3], "Save the new alias demo?");
  EXPECT_EQ(texts[4], "The database file " + dir_.filePath("typo.sqlite") +
                          " does not exist. A STANDARD alias opens a file that is there; it "
                          "makes none.");
  EXPECT_FALSE(QFile::exists(dir_.filePath("typo.sqlite")));
  EXPECT_EQ(busy.busy.cancelsPressed(), 1);
  EXPECT_TRUE(busy.busy.shown().contains("Connecting to database 'demo (test)'"))
      << busy.busy.shown().join(" | ").toStdString();
  EXPECT_EQ(onDisk(), kOwnFile);
}

// Each way off a form holding a change, with each answer to "Save the
// changes?": Yes saves and goes on, No drops the change and goes on, Cancel
// stays with what was typed.
TEST_F(MainWindowAliasManager, LeavingAFormWithChangesAsksToSaveDiscardOrStay) {
  enum class Way { OtherAlias, New, Close, Rename };
  const QByteArray saved = QByteArray(kOwnFile).replace("/nowhere/", "/typed/");
  for (const Way way : {Way::OtherAlias, Way::New, Way::Close, Way::Rename}) {
    for (const int answer : {int(mrYes), int(mrNo), int(mrCancel)}) {
      SCOPED_TRACE(::testing::Message() << "way " << int(way) << ", answer " << answer);
      QFile::remove(path());
      QFile f(path());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(kOwnFile);
      f.close();
      const qsizetype before = scope_.dialogs.texts().size();
      runManager([&](TAliasManager* m) {
        int finished = 0;
        QObject::connect(m, &QDialog::finished, [&] { ++finished; });
        selectRow(m, "LOCAL");
        ASSERT_FALSE(m->HasUnsavedChanges());
        m->ParamField("PATH")->setText(QStringLiteral("/typed/local.sqlite"));
        ASSERT_TRUE(m->HasUnsavedChanges());
        scope_.dialogs.answerMessage(answer);
        switch (way) {
          case Way::OtherAlias:
            selectRow(m, "DEMO");
            break;
          case Way::New:
            m->ButtonNew->click();
            break;
          case Way::Close:
            m->ButtonClose->click();
            break;
          case Way::Rename:
            // Renaming reads the alias from the file again: the question
            // comes before the new name is asked for.
            if (answer != mrCancel) scope_.dialogs.cancelInput();
            m->ButtonRename->click();
            break;
        }
        if (answer == mrCancel) {
          EXPECT_EQ(m->ListAliases->currentItem()->text(), "LOCAL");
          EXPECT_EQ(m->EditName->text(), "LOCAL");
          EXPECT_EQ(m->ParamField("PATH")->text(), "/typed/local.sqlite");
          EXPECT_TRUE(m->HasUnsavedChanges());
          EXPECT_EQ(finished, 0);
          return;
        }
        EXPECT_FALSE(m->HasUnsavedChanges());
        switch (way) {
          case Way::OtherAlias:
            EXPECT_EQ(m->ListAliases->currentItem()->text(), "DEMO  (built in)");
            EXPECT_EQ(m->EditName->text(), "DEMO");
            break;
          case Way::New:
            EXPECT_EQ(m->ListAliases->currentItem(), nullptr);
            EXPECT_TRUE(m->EditName->text().isEmpty());
            EXPECT_FALSE(m->EditName->isReadOnly());
            break;
          case Way::Close:
            EXPECT_EQ(finished, 1);
            break;
          case Way::Rename:
            EXPECT_EQ(m->ParamField("PATH")->text(),
                      answer == mrYes ? "/typed/local.sqlite" : "/nowhere/local.sqlite");
            break;
        }
      });
      QStringList questions({"Save the changes to the alias LOCAL?"});
      if (way == Way::Rename && answer != mrCancel) questions << "New name of the alias LOCAL:";
      EXPECT_EQ(asked(before).mid(1), questions);
      EXPECT_EQ(onDisk(), answer == mrYes ? saved : kOwnFile);
    }
  }
}

// A new alias: nothing typed asks nothing; a save that fails on the way out
// says why and keeps the form; one that works goes to the alias chosen.
TEST_F(MainWindowAliasManager, ANewAliasIsSavedOnTheWayOutOrKeptWhenItCannotBe) {
  const qsizetype before = scope_.dialogs.texts().size();
  runManager([&](TAliasManager* m) {
    m->ButtonNew->click();
    selectRow(m, "LOCAL");  // nothing typed: no question
    EXPECT_EQ(m->EditName->text(), "LOCAL");

    m->ButtonNew->click();
    m->EditName->setText(QStringLiteral(" NOTES "));
    chooseType(m, QStringLiteral("STANDARD"));
    scope_.dialogs.answerMessage(mrYes).answerMessage(mrOk);
    selectRow(m, "LOCAL");  // PATH is required: the save fails
    EXPECT_EQ(m->ListAliases->currentItem(), nullptr);
    EXPECT_EQ(m->EditName->text(), " NOTES ");  // as typed
    EXPECT_FALSE(m->EditName->isReadOnly());

    m->ParamField("PATH")->setText(QStringLiteral("/nowhere/notes.sqlite"));
    scope_.dialogs.answerMessage(mrYes);
    selectRow(m, "LOCAL");
    EXPECT_EQ(m->ListAliases->currentItem()->text(), "LOCAL");
    EXPECT_EQ(m->ParamField("PATH")->text(), "/nowhere/local.sqlite");
    EXPECT_EQ(listed(m), QStringList({"DEMO  (built in)", "LOCAL", "NOTES"}));
  });
  const QStringList texts = asked(before).mid(1);
  ASSERT_EQ(texts.size(), 3) << texts.join(" | ").toStdString();
  EXPECT_EQ(texts[0], "Save the new alias NOTES?");
  EXPECT_TRUE(texts[1].contains("PATH")) << texts[1].toStdString();
  EXPECT_EQ(texts[2], "Save the new alias NOTES?");
  EXPECT_TRUE(
      onDisk().startsWith(kOwnFile + "\n[NOTES]\nTYPE=STANDARD\nPATH=/nowhere/notes.sqlite"))
      << onDisk().toStdString();
  EXPECT_TRUE(databaseBox().contains("NOTES"));
}

// Tab goes the way the form reads, through the fields of the type chosen;
// Tab into the list while a new alias is typed leaves it where it is; no
// two controls answer the same Alt key.
TEST_F(MainWindowAliasManager, TheFormIsWalkedByKeyboardInTheOrderItReads) {
  runManager([&](TAliasManager* m) {
    m->ButtonNew->click();
    chooseType(m, QStringLiteral("POSTGRESQL"));
    QStringList order;
    QWidget* w = m->ListAliases;
    do {
      if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(m))
        order << w->objectName();
      w = w->nextInFocusChain();
    } while (w != m->ListAliases);
    EXPECT_EQ(order.join(", "),
              "ListAliases, EditName, ComboType, SERVER NAME, DATABASE NAME, USER NAME, "
              "CONNECT TIMEOUT, ButtonNew, ButtonSave, ButtonTest, ButtonClose");

    m->EditName->setText(QStringLiteral("TYPED"));
    QFocusEvent tabIn(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(m->ListAliases, &tabIn);
    QCoreApplication::processEvents();
    EXPECT_EQ(m->ListAliases->currentItem(), nullptr);
    EXPECT_EQ(m->EditName->text(), "TYPED");

    QStringList keys;
    for (const QLabel* l : m->findChildren<QLabel*>())
      if (l->buddy() && l->text().contains('&'))
        keys << l->text().section('&', 1).left(1).toLower();
    for (const QPushButton* b : m->findChildren<QPushButton*>())
      if (b->text().contains('&')) keys << b->text().section('&', 1).left(1).toLower();
    EXPECT_EQ(keys.size(), QSet<QString>(keys.begin(), keys.end()).size())
        << keys.join(",").toStdString();
    EXPECT_EQ(m->LabelType->text(), "A database on a PostgreSQL server");
  });
}

}  // namespace
}  // namespace strandix
