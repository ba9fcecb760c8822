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
  auto* bar = new QProgressBar(this);
  bar->setObjectName(QStringLiteral("BusyBar"));
  bar->setAccessibleName(QStringLiteral("Working"));
  bar->setRange(0, 0);  // moves without saying how far
  bar->setTextVisible(false);
  cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancelButton_->setObjectName(QStringLiteral("BusyCancel"));
  cancelButton_->setAccessibleName(QStringLiteral("Cancel"));
  connect(cancelButton_, &QPushButton::clicked, this, &TBusyWindow::cancelNow);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  layout->addWidget(bar);
  layout->addWidget(cancelButton_, 0, Qt::AlignRight);
  setMinimumWidth(320);
  show();
  raise();
}

void TBusyWindow::setText(const QString& what) { label_->setText(what); }

void TBusyWindow::reject() { cancelNow(); }

void TBusyWindow::cancelNow() {
  if (!cancelButton_->isEnabled()) return;
  cancelButton_->setEnabled(false);
  label_->setText(label_->text() + QStringLiteral("\nCancelling ..."));
  if (cancel_) cancel_();
}

IBusyIndicator* QtBusy::show(const QString& what, std::function<void()> cancel) {
  return new TBusyWindow(what, std::move(cancel), DialogParent());
}

}  // namespace strandix
