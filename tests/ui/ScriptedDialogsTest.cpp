/*
 * Checks the test doubles behind Dialogs(). With nothing installed, every question is refused. A
 * TScriptedDialogsScope installs scripted dialogs for its lifetime and restores the previous ones
 * on exit. Scripted answers are taken from one queue in order, each question is recorded without
 * passwords, and a missing or unfitting answer throws EUnscriptedDialog.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>
#include <memory>

#include "tests/common/ScriptedDialogs.h"

namespace strandix {
namespace {

TEST(RefusingDialogs, AnswerCancelUntilSomethingIsInstalled) {
  // SetDialogs returns what it replaces, so a non-null result here means an earlier test left its
  // dialogs installed.
  ASSERT_EQ(SetDialogs(nullptr), nullptr) << "a test left its dialogs installed";
  IDialogs& d = Dialogs();
  QString value = QStringLiteral("kept"), user = QStringLiteral("u"), password;
  // The refusing default gives mrCancel even though Cancel is not among the buttons. It leaves
  // value untouched and declines login and modal runs, yet still returns a progress object that
  // accepts setPosition.
  EXPECT_EQ(d.messageDlg(QStringLiteral("Delete?"), TMsgDlgType::mtConfirmation, mbYes | mbNo),
            mrCancel);
  EXPECT_FALSE(d.inputQuery(QStringLiteral("Caption"), QStringLiteral("Prompt"), value));
  EXPECT_EQ(value, QStringLiteral("kept"));
  EXPECT_FALSE(d.login(QStringLiteral("DEMO"), user, password));
  EXPECT_EQ(d.showModal(nullptr), mrCancel);
  std::unique_ptr<IProgress> progress(d.showProgress(QString(), QString(), 10));
  progress->setPosition(5);
}

TEST(ScriptedDialogs, AnswersInOrderAndRecordsWhatWasAsked) {
  TScriptedDialogsScope scope;
  // Five answers serve six questions, because showMessage below takes none; that is why unanswered
  // ends at 0.
  scope.dialogs.answerMessage(mrYes)
      .answerInput(QStringLiteral("NAME = 'x'"))
      .cancelInput()
      .answerLogin(QStringLiteral("clerk"), QStringLiteral("s3cret"))
      .cancelLogin();
  IDialogs& d = Dialogs();
  EXPECT_EQ(&d, &scope.dialogs);
  d.showMessage(QStringLiteral("Unable to locate the record"));
  EXPECT_EQ(d.messageDlg(QStringLiteral("Continue ?"), TMsgDlgType::mtConfirmation, mbYes | mbNo),
            mrYes);
  QString value = QStringLiteral("old");
  EXPECT_TRUE(d.inputQuery(QStringLiteral("Prefilter"), QStringLiteral("Expression"), value));
  EXPECT_EQ(value, QStringLiteral("NAME = 'x'"));
  EXPECT_FALSE(d.inputQuery(QStringLiteral("Prefilter"), QStringLiteral("Again"), value));
  EXPECT_EQ(value, QStringLiteral("NAME = 'x'")) << "a cancelled input leaves the value";
  QString user = QStringLiteral("offered"), password;
  EXPECT_TRUE(d.login(QStringLiteral("SALES"), user, password));
  EXPECT_EQ(user, QStringLiteral("clerk"));
  EXPECT_EQ(password, QStringLiteral("s3cret"));
  EXPECT_FALSE(d.login(QStringLiteral("SALES"), user, password));

  EXPECT_EQ(scope.dialogs.unanswered(), 0);
  EXPECT_EQ(scope.dialogs.texts(), (QStringList{"Unable to locate the record", "Continue ?",
                                                "Expression", "Again", "SALES", "SALES"}));
  // asked follows question order: entry 1 is the messageDlg, entry 2 the first input with the
  // value it started from, and entry 4 the first login with the user it was offered.
  const auto& asked = scope.dialogs.asked();
  EXPECT_EQ(asked[1].type, TMsgDlgType::mtConfirmation);
  EXPECT_EQ(asked[1].buttons, unsigned(mbYes | mbNo));
  EXPECT_EQ(asked[2].caption, QStringLiteral("Prefilter"));
  EXPECT_EQ(asked[2].value, QStringLiteral("old"));
  EXPECT_EQ(asked[4].value, QStringLiteral("offered"));
  for (const auto& a : asked)
    EXPECT_FALSE(a.text.contains(QStringLiteral("s3cret")) ||
                 a.value.contains(QStringLiteral("s3cret")))
        << "a password is never recorded";
}

// An empty queue makes a question throw, with the question's text in the message. A queued answer
// of another kind also throws, and that unfitting input answer stays at the head of the queue for
// the next input query.
TEST(ScriptedDialogs, QuestionsWithoutAFittingAnswerFailClearly) {
  TScriptedDialogsScope scope;
  IDialogs& d = Dialogs();
  QString value;
  try {
    d.inputQuery(QStringLiteral("Caption"), QStringLiteral("Which table?"), value);
    FAIL() << "an unscripted question was answered";
  } catch (const EUnscriptedDialog& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Which table?"))) << e.what();
  }
  scope.dialogs.answerInput(QStringLiteral("x"));
  EXPECT_THROW(d.messageDlg(QStringLiteral("Sure?"), TMsgDlgType::mtConfirmation, mbYes | mbNo),
               EUnscriptedDialog)
      << "a message box where an input was scripted";
  scope.dialogs.answerMessage(mrYes);
  // The input answer is still first in the queue: take it.
  EXPECT_TRUE(d.inputQuery(QString(), QString(), value));
  // mrYes now heads the queue, but an mbOK box has no Yes button. The answer does not fit, so the
  // call throws.
  EXPECT_THROW(d.messageDlg(QStringLiteral("Error"), TMsgDlgType::mtError, mbOK), EUnscriptedDialog)
      << "the scripted Yes is not a button of an OK box";
}

// answerModal takes either a fixed result or a function that receives the form, may fill its
// widgets and returns the result. The record names the form by its objectName and its caption by
// its windowTitle.
TEST(ScriptedDialogs, ModalFormIsFilledByTheScript) {
  TScriptedDialogsScope scope;
  QWidget form;
  form.setObjectName(QStringLiteral("PrefilterForm"));
  form.setWindowTitle(QStringLiteral("Prefilter"));
  auto* edit = new QLineEdit(&form);
  edit->setObjectName(QStringLiteral("Edit1"));
  scope.dialogs.answerModal([](QObject* f) {
    f->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("ID > 3"));
    return int(mrOk);
  });
  scope.dialogs.answerModal(mrCancel);
  EXPECT_EQ(Dialogs().showModal(&form), mrOk);
  EXPECT_EQ(edit->text(), QStringLiteral("ID > 3"));
  EXPECT_EQ(Dialogs().showModal(&form), mrCancel);
  EXPECT_EQ(scope.dialogs.asked()[0].text, QStringLiteral("PrefilterForm"));
  EXPECT_EQ(scope.dialogs.asked()[0].caption, QStringLiteral("Prefilter"));
}

// Progress takes no scripted answer. Positions are kept in call order, and the record holds the
// title as caption and the maximum as text, "3".
TEST(ScriptedDialogs, ProgressNeedsNoAnswerAndKeepsPositions) {
  TScriptedDialogsScope scope;
  std::unique_ptr<IProgress> p(Dialogs().showProgress(
      QStringLiteral(" Please Wait ..."), QStringLiteral("Reading database structure."), 3));
  for (int i = 1; i <= 3; ++i) p->setPosition(i);
  EXPECT_EQ(scope.dialogs.progressPositions(), (QList<int>{1, 2, 3}));
  EXPECT_EQ(scope.dialogs.asked()[0].caption, QStringLiteral(" Please Wait ..."));
  EXPECT_EQ(scope.dialogs.asked()[0].value, QStringLiteral("3"));
}

// Scopes restore in reverse order of creation, down to nothing installed, which
// SetDialogs(nullptr) then reports as null.
TEST(ScriptedDialogs, ScopeRestoresThePreviousDialogs) {
  {
    TScriptedDialogsScope outer;
    {
      TScriptedDialogsScope inner;
      EXPECT_EQ(&Dialogs(), &inner.dialogs);
    }
    EXPECT_EQ(&Dialogs(), &outer.dialogs);
  }
  EXPECT_EQ(SetDialogs(nullptr), nullptr);
}

TEST(AbortTest, AbortRaisesTheSilentException) { EXPECT_THROW(Abort(), EAbort); }

}  // namespace
}  // namespace strandix
