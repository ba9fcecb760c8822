/*
 * Implements the busy indicator as an application-modal dialog that shows itself as soon as it is
 * built. It has a label for the task, a step label hidden until a step is given, a bar that keeps
 * moving until a total is known, and a Cancel button. Cancel, Escape and the close button all go
 * through cancelNow.
 */
#include "platform/ui/qt/BusyWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/qt/QtDialogs.h"

namespace strandix {

TBusyWindow::TBusyWindow(const QString& what, std::function<void()> cancel, QWidget* parent)
    : QDialog(parent), cancel_(std::move(cancel)) {
  setObjectName(QStringLiteral("BusyWindow"));
  setWindowTitle(QStringLiteral("Please Wait"));
  setAccessibleName(QStringLiteral("Busy"));
  setWindowModality(Qt::ApplicationModal);
  label_ = new QLabel(what, this);
  label_->setObjectName(QStringLiteral("BusyLabel"));
  label_->setAccessibleName(QStringLiteral("What is being done"));
  label_->setWordWrap(true);
  stepLabel_ = new QLabel(this);
  stepLabel_->setObjectName(QStringLiteral("BusyStep"));
  stepLabel_->setAccessibleName(QStringLiteral("How far"));
  stepLabel_->hide();  // until work of counted steps says how far it got
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("BusyBar"));
  bar_->setAccessibleName(QStringLiteral("Working"));
  bar_->setRange(0, 0);  // moves without saying how far
  bar_->setTextVisible(false);
  cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancelButton_->setObjectName(QStringLiteral("BusyCancel"));
  cancelButton_->setAccessibleName(QStringLiteral("Cancel"));
  connect(cancelButton_, &QPushButton::clicked, this, &TBusyWindow::cancelNow);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  layout->addWidget(stepLabel_);
  layout->addWidget(bar_);
  layout->addWidget(cancelButton_, 0, Qt::AlignRight);
  setMinimumWidth(320);
  // The caller gets a window already on screen and need not show it.
  show();
  raise();
}

void TBusyWindow::setText(const QString& what) { label_->setText(what); }

void TBusyWindow::setProgress(const QString& step, int done, int total) {
  stepLabel_->setText(step);
  stepLabel_->setVisible(!step.isEmpty());
  // A total of zero or less puts the bar back into moving mode; done is clamped, so done 12 of
  // total 10 shows 10.
  if (total > 0) {
    bar_->setRange(0, total);
    bar_->setValue(qBound(0, done, total));
  } else {
    bar_->setRange(0, 0);
  }
}

// Does not close the dialog: the window stays until its owner ends it, showing that cancelling is
// under way.
void TBusyWindow::reject() { cancelNow(); }

void TBusyWindow::cancelNow() {
  // The disabled button is the guard, so the callback runs and the note is appended at most once.
  if (!cancelButton_->isEnabled()) return;
  cancelButton_->setEnabled(false);
  label_->setText(label_->text() + QStringLiteral("\nCancelling ..."));
  // An empty callback still disables the button.
  if (cancel_) cancel_();
}

IBusyIndicator* QtBusy::show(const QString& what, std::function<void()> cancel) {
  return new TBusyWindow(what, std::move(cancel), DialogParent());
}

}  // namespace strandix
