// TApplication: the application object with the default exception
// handling of the program. An exception that escapes an event handler ends
// there: the silent abort (EAbort) without a word, any other with its
// message in a message box; the program keeps running.
#pragma once

#include <QApplication>
#include <exception>

#include "platform/seam/ShowException.h"

namespace strandix {

class TApplication : public QApplication {
  Q_OBJECT
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace strandix
