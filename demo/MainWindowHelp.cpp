// The Help menu: the About box and the switch of the window's hints.
#include <QAction>
#include <QApplication>
#include <QEvent>

#include "components/view/Strandix.h"
#include "demo/AboutBox.h"
#include "demo/MainWindow.h"
#include "platform/seam/Dialogs.h"

namespace strandix {

void TFMain::About1Click() {
  TAboutBox box(this);
  Dialogs().showModal(&box);
}

void TFMain::ShowHints1Click() {
  ShowHint = ShowHints1->isChecked();
  Strandix1->SetShowHint(ShowHint);
}

bool TFMain::eventFilter(QObject* watched, QEvent* event) {
  // With hints off no control of this window shows its tooltip; the tree
  // window follows the view's ShowHint.
  if (event->type() == QEvent::ToolTip && !ShowHint && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this)
    return true;
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace strandix
