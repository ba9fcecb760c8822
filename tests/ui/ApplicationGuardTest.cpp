/*
 * Checks that the program's application object catches errors thrown from event handlers. A test
 * object's handler runs a given function on each User event sent straight to it. Scripted dialogs
 * record every message shown. The silent abort shows nothing; other exceptions each become one
 * error message, and later events still reach the handler.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <functional>
#include <stdexcept>

#include "platform/engine/EngineErrors.h"
#include "platform/ui/qt/Application.h"
#include "tests/common/ScriptedDialogs.h"

namespace strandix {
namespace {

// An object whose event handler runs what the test gives it.
class THandler : public QObject {
 public:
  std::function<void()> onEvent;
  int handled = 0;
  bool event(QEvent* e) override {
    // Only User events are counted and run; everything else gets QObject's usual handling.
    if (e->type() != QEvent::User) return QObject::event(e);
    ++handled;
    if (onEvent) onEvent();
    return true;
  }
};

void Deliver(THandler& h) {
  QEvent e(QEvent::User);
  QCoreApplication::sendEvent(&h, &e);
}

TEST(ApplicationGuard, RunsUnderTheProgramsApplicationObject) {
  // The guard belongs to TApplication, so the other tests prove something only when the test
  // program's instance is one.
  ASSERT_NE(qobject_cast<TApplication*>(QCoreApplication::instance()), nullptr);
}

TEST(ApplicationGuard, SwallowsTheSilentAbort) {
  TScriptedDialogsScope scope;  // any message would be an unscripted question
  THandler h;
  h.onEvent = [] { Abort(); };
  Deliver(h);
  EXPECT_EQ(h.handled, 1);
  EXPECT_TRUE(scope.dialogs.asked().isEmpty());
}

TEST(ApplicationGuard, ShowsOtherErrorsAndKeepsRunning) {
  TScriptedDialogsScope scope;
  // One OK answer for each of the two errors expected to be shown.
  scope.dialogs.answerMessage(mrOk).answerMessage(mrOk);
  THandler h;
  h.onEvent = [] { throw EDatabaseError(QStringLiteral("Alias 'SALES': la connexion a échoué")); };
  Deliver(h);
  h.onEvent = [] { throw std::runtime_error("disk full"); };
  Deliver(h);
  h.onEvent = nullptr;
  Deliver(h);
  EXPECT_EQ(h.handled, 3) << "events go on after an error";
  ASSERT_EQ(scope.dialogs.asked().size(), 2);
  EXPECT_EQ(scope.dialogs.asked()[0].text, QStringLiteral("Alias 'SALES': la connexion a échoué"));
  EXPECT_EQ(scope.dialogs.asked()[0].type, TMsgDlgType::mtError);
  EXPECT_EQ(scope.dialogs.asked()[1].text, QStringLiteral("disk full"));
}

}  // namespace
}  // namespace strandix
