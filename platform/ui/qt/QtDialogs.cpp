/*
 * Answers the dialog seam with Qt widgets. Each call parents its dialog on DialogParent(),
 * converts seam text with DisplayText, and runs the dialog modally. It maps the outcome back to a
 * seam result or to the reference parameters, which stay as passed when the person cancels.
 * messageDlg translates button flags and the pressed button through kButtons. showModal runs a
 * widget that is not a QDialog in a local event loop until it hides.
 */
#include "platform/ui/qt/QtDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QVariant>

#include "platform/ui/qt/BusyWindow.h"
#include "platform/ui/qt/LoginDialog.h"
#include "platform/ui/qt/ProgressWindow.h"

namespace strandix {

namespace {

// Each row pairs a seam button flag with its Qt button and its modal result. messageDlg reads the
// table both ways, so a new button needs only a row here.
const struct {
  TMsgDlgBtn button;
  QMessageBox::StandardButton qt;
  TModalResult result;
} kButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},
    {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
};

QString ApplicationTitle() {
  const QString name = QGuiApplication::applicationDisplayName();
  // Used when the application sets no display name.
  return name.isEmpty() ? QStringLiteral("Strandix") : name;
}

// Runs a widget that is not a QDialog until it is hidden.
class THideWatcher : public QObject {
 public:
  explicit THideWatcher(QEventLoop& loop) : loop_(loop) {}
  bool eventFilter(QObject*, QEvent* event) override {
    // Returning false lets the hide event still reach the widget as usual.
    if (event->type() == QEvent::Hide) loop_.quit();
    return false;
  }

 private:
  QEventLoop& loop_;
};

}  // namespace

QString DisplayText(const QString& text) {
  QString shown = text;
  // "a\n\rb" becomes "a\nb"; a lone "\n" or "\r" is left as it is.
  shown.replace(QLatin1String("\n\r"), QLatin1String("\n"));
  return shown;
}

QWidget* DialogParent() {
  QWidget* active = QApplication::activeWindow();
  // The busy window goes when its work is done, and its children with it:
  // a window shown over it (the structure read's progress) may outlive it.
  while (qobject_cast<TBusyWindow*>(active)) active = active->parentWidget();
  return active;
}

void QtDialogs::showMessage(const QString& text) {
  QMessageBox::information(DialogParent(), ApplicationTitle(), DisplayText(text));
}

int QtDialogs::messageDlg(const QString& text, TMsgDlgType type, unsigned buttons) {
  QMessageBox box(DialogParent());
  // mtCustom sets no icon, only the application's title.
  switch (type) {
    case TMsgDlgType::mtWarning:
      box.setIcon(QMessageBox::Warning);
      box.setWindowTitle(QObject::tr("Warning"));
      break;
    case TMsgDlgType::mtError:
      box.setIcon(QMessageBox::Critical);
      box.setWindowTitle(QObject::tr("Error"));
      break;
    case TMsgDlgType::mtInformation:
      box.setIcon(QMessageBox::Information);
      box.setWindowTitle(QObject::tr("Information"));
      break;
    case TMsgDlgType::mtConfirmation:
      box.setIcon(QMessageBox::Question);
      box.setWindowTitle(QObject::tr("Confirm"));
      break;
    case TMsgDlgType::mtCustom:
      box.setWindowTitle(ApplicationTitle());
      break;
  }
  box.setText(DisplayText(text));
  QMessageBox::StandardButtons qtButtons;
  // Each flag set in buttons adds its Qt button, so mbYes | mbNo gives Yes and No.
  for (const auto& b : kButtons)
    if (buttons & b.button) qtButtons |= b.qt;
  // When no flag is recognised, a lone OK button is shown, so the box can still be closed.
  if (!qtButtons) qtButtons = QMessageBox::Ok;
  box.setStandardButtons(qtButtons);
  // exec() returns the StandardButton that was pressed.
  const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
  for (const auto& b : kButtons)
    if (b.qt == pressed) return b.result;
  // Closed by the window's close button or Escape without a Cancel button.
  return mrCancel;
}

bool QtDialogs::inputQuery(const QString& caption, const QString& prompt, QString& value) {
  QInputDialog dialog(DialogParent());
  dialog.setWindowTitle(caption);
  dialog.setLabelText(DisplayText(prompt));
  dialog.setTextValue(value);
  // A box asked without a prompt still needs a name a screen reader can say.
  if (auto* edit = dialog.findChild<QLineEdit*>())
    edit->setAccessibleName(prompt.isEmpty() ? caption : DisplayText(prompt));
  // value changes only when the dialog is accepted.
  if (dialog.exec() != QDialog::Accepted) return false;
  value = dialog.textValue();
  return true;
}

bool QtDialogs::login(const QString& databaseName, QString& userName, QString& password) {
  TLoginDialog dialog(databaseName, userName, DialogParent());
  // On cancel, userName and password keep what the caller passed.
  if (dialog.exec() != QDialog::Accepted) return false;
  userName = dialog.userName();
  password = dialog.password();
  return true;
}

int QtDialogs::showModal(QObject* form) {
  // A QDialog's own exec() result is returned as it is.
  if (auto* dialog = qobject_cast<QDialog*>(form)) return dialog->exec();
  auto* widget = qobject_cast<QWidget*>(form);
  if (!widget) return mrCancel;
  // The guard turns null if the widget is deleted while the loop runs. The code then returns
  // mrCancel and does not touch the widget.
  QPointer<QWidget> guard(widget);
  const Qt::WindowModality before = widget->windowModality();
  // The old modality is restored afterwards, so the widget behaves as before if it is shown again
  // later.
  widget->setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  THideWatcher watcher(loop);
  widget->installEventFilter(&watcher);
  widget->show();
  // The loop blocks here until the watcher sees the widget hide.
  loop.exec(QEventLoop::DialogExec);
  if (!guard) return mrCancel;
  widget->removeEventFilter(&watcher);
  widget->setWindowModality(before);
  const QVariant result = widget->property("ModalResult");
  return result.isValid() ? result.toInt() : mrCancel;
}

bool QtDialogs::saveFileName(const QString& caption, const QString& filter, QString& fileName) {
  const QString chosen = QFileDialog::getSaveFileName(DialogParent(), caption, fileName, filter,
                                                      nullptr, QFileDialog::DontConfirmOverwrite);
  // An empty result means the person cancelled, and fileName is kept.
  if (chosen.isEmpty()) return false;
  fileName = chosen;
  return true;
}

IProgress* QtDialogs::showProgress(const QString& caption, const QString& label, int maximum) {
  // The progress window shows and paints itself in its constructor.
  return new TProgressWindow(caption, label, maximum, DialogParent());
}

}  // namespace strandix
