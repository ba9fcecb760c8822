#include "platform/ui/qt/ProgressWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace strandix {

TProgressWindow::TProgressWindow(const QString& caption, const QString& label, int maximum,
                                 QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("ProgressWindow"));
  setWindowTitle(caption);
  setAttribute(Qt::WA_ShowWithoutActivating);
  label_ = new QLabel(label, this);
  label_->setObjectName(QStringLiteral("ProgressLabel"));
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("ProgressBar"));
  bar_->setRange(0, maximum);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  bar_->setFixedHeight(16);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->setSpacing(4);
  layout->addWidget(label_);
  layout->addWidget(bar_);
  setFixedSize(200, 50);
  show();
  paintNow();
}

void TProgressWindow::setPosition(int position) {
  bar_->setValue(position);
  // A read of 25,000 tables moves the bar 25,000 times: painting each
  // step cost as much as the read itself. The eye sees no more than a few
  // dozen steps a second, and the last one.
  if (sincePaint_.isValid() && sincePaint_.elapsed() < kPaintIntervalMs &&
      position < bar_->maximum())
    return;
  paintNow();
}

void TProgressWindow::paintNow() {
  sincePaint_.start();
  // The caller holds the thread: paint now, but take no user input, so
  // nothing else runs in the middle of the work.
  repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace strandix
