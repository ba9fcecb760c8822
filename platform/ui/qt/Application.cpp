#include "platform/ui/qt/Application.h"

#include "platform/seam/ShowException.h"

namespace strandix {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  // The last resort: handlers end their errors themselves (GuardEvent),
  // because an exception that reaches this point has already unwound
  // through Qt's frames.
  bool handled = false;
  GuardEvent([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

}  // namespace strandix
