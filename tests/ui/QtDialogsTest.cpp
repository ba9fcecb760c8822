/*
 * Drives the real Qt dialogs under a live event loop. WhenModal queues an action that runs once
 * the dialog opened by the next call is the active modal widget; the test then checks what the
 * call returns and what the dialog showed. Message boxes, input queries and the login are answered
 * by clicking, accepting or rejecting, and a plain widget is ended by setting its ModalResult
 * property and hiding it. The progress and busy windows are non-modal, so their tests find child
 * labels and bars by object name directly.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/ui/qt/BusyWindow.h"
#include "platform/ui/qt/LoginDialog.h"
#include "platform/ui/qt/ProgressWindow.h"
#include "platform/ui/qt/QtDialogs.h"

namespace strandix {
namespace {

// Acts on the modal dialog once it is up, as a person would.
void WhenModal(std::function<void(QWidget*)> act) {
  // A zero-delay single shot runs on the next pass of the event loop. That pass is the modal loop
  // of the dialog the test opens right after queuing the action, so the action sees that dialog.
  QTimer::singleShot(0, [act] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    act(modal);
  });
}

// Each case gives a button mask, the standard button to click and the modal result expected. The
// message holds "\n\r" while the box must show only "\n", so the carriage return is expected to be
// dropped.
TEST(QtDialogs, MessageBoxButtonsMapToModalResults) {
  QtDialogs d;
  struct {
    unsigned buttons;
    QMessageBox::StandardButton pressed;
    int expected;
  } cases[] = {{mbYes | mbNo, QMessageBox::No, mrNo},
               {mbYes | mbNo, QMessageBox::Yes, mrYes},
               {mbOK | mbCancel, QMessageBox::Cancel, mrCancel},
               {mbAbort | mbRetry | mbIgnore, QMessageBox::Retry, mrRetry}};
  for (const auto& c : cases) {
    QString shownText;
    WhenModal([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      shownText = box->text();
      box->button(c.pressed)->click();
    });
    EXPECT_EQ(d.messageDlg(QStringLiteral("First line\n\rSecond line"), TMsgDlgType::mtConfirmation,
                           c.buttons),
              c.expected);
    EXPECT_EQ(shownText, QStringLiteral("First line\nSecond line"));
  }
}

// Accepting must return true and store the typed text. Rejecting must return false and leave value
// at "new", which is what the first call stored.
TEST(QtDialogs, InputQueryReturnsTheTypedTextOrKeepsTheValue) {
  QtDialogs d;
  QString value = QStringLiteral("old");
  WhenModal([](QWidget* w) {
    auto* input = qobject_cast<QInputDialog*>(w);
    ASSERT_NE(input, nullptr);
    input->setTextValue(QStringLiteral("new"));
    input->accept();
  });
  EXPECT_TRUE(d.inputQuery(QStringLiteral("Caption"), QStringLiteral("Prompt"), value));
  EXPECT_EQ(value, QStringLiteral("new"));
  WhenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_FALSE(d.inputQuery(QStringLiteral("Caption"), QStringLiteral("Prompt"), value));
  EXPECT_EQ(value, QStringLiteral("new"));
}

// With a prompt, the line edit's accessible name is the prompt. With an empty prompt (the second
// case), the name must fall back to the caption, "Value".
TEST(QtDialogs, InputQueryBoxIsNamedByItsPromptOrWithoutOneByItsCaption) {
  QtDialogs d;
  for (const auto& [prompt, name] :
       {std::pair{QStringLiteral("New name"), QStringLiteral("New name")},
        std::pair{QString(), QStringLiteral("Value")}}) {
    QString named;
    WhenModal([&named](QWidget* w) {
      named = w->findChild<QLineEdit*>()->accessibleName();
      qobject_cast<QDialog*>(w)->reject();
    });
    QString value;
    d.inputQuery(QStringLiteral("Value"), prompt, value);
    EXPECT_EQ(named, name);
  }
}

// user starts as "offered" below, so its change to "clerk" shows that the typed name is returned.
// The DatabaseName label must show the database passed in.
TEST(QtDialogs, LoginAsksUserAndHiddenPassword) {
  QtDialogs d;
  WhenModal([](QWidget* w) {
    auto* login = qobject_cast<TLoginDialog*>(w);
    ASSERT_NE(login, nullptr);
    auto* password = login->findChild<QLineEdit*>(QStringLiteral("Password"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(login->findChild<QLabel*>(QStringLiteral("DatabaseName"))->text(),
              QStringLiteral("SALES"));
    login->findChild<QLineEdit*>(QStringLiteral("UserName"))->setText(QStringLiteral("clerk"));
    password->setText(QStringLiteral("pw"));
    login->accept();
  });
  QString user = QStringLiteral("offered"), password;
  EXPECT_TRUE(d.login(QStringLiteral("SALES"), user, password));
  EXPECT_EQ(user, QStringLiteral("clerk"));
  EXPECT_EQ(password, QStringLiteral("pw"));
  WhenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_FALSE(d.login(QStringLiteral("SALES"), user, password));
}

// A plain QWidget has no exec of its own. showModal is expected to return once the form is hidden,
// giving the int stored in its ModalResult property, and to leave the form hidden.
TEST(QtDialogs, ModalRunOfAPlainWidgetGivesItsModalResult) {
  QtDialogs d;
  QWidget form;
  QTimer::singleShot(0, [&form] {
    form.setProperty("ModalResult", int(mrOk));
    form.hide();
  });
  EXPECT_EQ(d.showModal(&form), mrOk);
  EXPECT_FALSE(form.isVisible());
}

// setPosition(25) must move the bar while the maximum stays at the 40 given at creation. The
// window must also be non-modal and fixed at 200 by 50.
TEST(QtDialogs, ProgressWindowShowsCaptionLabelAndBar) {
  QtDialogs d;
  std::unique_ptr<IProgress> p(d.showProgress(QStringLiteral(" Please Wait ..."),
                                              QStringLiteral("Reading database structure."), 40));
  auto* window = dynamic_cast<TProgressWindow*>(p.get());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(window->windowTitle(), QStringLiteral(" Please Wait ..."));
  EXPECT_EQ(window->size(), QSize(200, 50));
  auto* label = window->findChild<QLabel*>(QStringLiteral("ProgressLabel"));
  auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
  ASSERT_TRUE(label && bar);
  EXPECT_EQ(label->text(), QStringLiteral("Reading database structure."));
  EXPECT_LT(label->geometry().bottom(), bar->geometry().top()) << "the bar is below the label";
  p->setPosition(25);
  EXPECT_EQ(bar->value(), 25);
  EXPECT_EQ(bar->maximum(), 40);
}

// The busy window over a structure read: it says which table of how many
// the read is at, and the read's progress window, shown while the busy
// window is the active one, stays until the read lets it go.
TEST(QtDialogs, BusyWindowCountsStepsAndLeavesTheProgressWindowBe) {
  QtBusy busy;
  QtDialogs d;
  std::unique_ptr<IBusyIndicator> indicator(
      busy.show(QStringLiteral("Reading the structure of alias 'BIG'"), {}));
  auto* window = dynamic_cast<TBusyWindow*>(indicator.get());
  ASSERT_NE(window, nullptr);
  auto* step = window->findChild<QLabel*>(QStringLiteral("BusyStep"));
  auto* bar = window->findChild<QProgressBar*>(QStringLiteral("BusyBar"));
  ASSERT_TRUE(step && bar);
  EXPECT_FALSE(step->isVisible()) << "no count before the work gives one";
  EXPECT_EQ(bar->maximum(), 0) << "a bar that moves without saying how far";
  indicator->setProgress(QStringLiteral("table 3,000 of 25,000"), 3000, 25000);
  EXPECT_TRUE(step->isVisible());
  EXPECT_EQ(step->text(), QStringLiteral("table 3,000 of 25,000"));
  EXPECT_EQ(bar->maximum(), 25000);
  EXPECT_EQ(bar->value(), 3000);

  // The progress window must be created while the busy window is the active one. ASSERT_EQ stops
  // the test if the activation did not take.
  QApplication::setActiveWindow(window);
  ASSERT_EQ(QApplication::activeWindow(), window);
  std::unique_ptr<IProgress> progress(d.showProgress(
      QStringLiteral(" Please Wait ..."), QStringLiteral("Reading database structure."), 25000));
  // QPointer turns null when its widget is destroyed, so it tells whether resetting the indicator
  // destroyed the progress window. In that case release stops unique_ptr from deleting the window
  // a second time.
  QPointer<QWidget> shown = dynamic_cast<QWidget*>(progress.get());
  indicator.reset();  // the read's wait ends before the read does
  EXPECT_FALSE(shown.isNull()) << "the progress window went with the busy window";
  if (shown.isNull()) {
    (void)progress.release();  // deleted already
    return;
  }
  progress->setPosition(25000);
}

}  // namespace
}  // namespace strandix
