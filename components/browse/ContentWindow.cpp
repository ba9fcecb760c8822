/*
 * A tool window that stays above its owner and is deleted once closed, with a hidden note label at
 * the top of a vertical layout. Detach sets the detached flag and shows the reason in that note. A
 * close runs Finish inside GuardEvent; only a true result lets it through and emits closed, before
 * the window is deleted.
 */
#include "components/browse/ContentWindow.h"

#include <QCloseEvent>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

#include "platform/seam/ShowException.h"

namespace strandix {

TContentWindow::TContentWindow(QWidget* over, const QString& caption, int fieldIndex)
    : QWidget(over, Qt::Tool | Qt::WindowStaysOnTopHint),
      fieldIndex_(fieldIndex),
      layout_(new QVBoxLayout(this)),
      note_(new QLabel(this)) {
  setObjectName(QStringLiteral("ContentWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(caption);
  layout_->setContentsMargins(4, 4, 4, 4);
  note_->setObjectName(QStringLiteral("ContentNote"));
  note_->setWordWrap(true);
  note_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  note_->hide();
  layout_->addWidget(note_);
  auto* closing = new QShortcut(QKeySequence::Close, this);
  // The Close shortcut calls close(), so it passes the same Finish check as any other close.
  connect(closing, &QShortcut::activated, this, &QWidget::close);
}

bool TContentWindow::Finish(bool viewClosing) {
  (void)viewClosing;
  return true;
}

void TContentWindow::Detach(const QString& why) {
  detached_ = true;
  SetNote(why);
}

void TContentWindow::SetNote(const QString& text) {
  note_->setText(text);
  // An empty text hides the note again.
  note_->setVisible(!text.isEmpty());
}

void TContentWindow::closeEvent(QCloseEvent* event) {
  // A window whose question failed stays, with what the person typed.
  bool mayGo = false;
  GuardEvent([&] { mayGo = Finish(false); });
  if (!mayGo) {
    event->ignore();
    return;
  }
  event->accept();
  emit closed();
}

}  // namespace strandix
