// TApplication: the application object with the default exception
// handling of the program. An exception that escapes an event handler ends
// there: the silent abort (EAbort) without a word, any other with its
// message in a message box; the program keeps running.
#pragma once

#include <QApplication>
#include <exception>

namespace strandix {

class TApplication : public QApplication {
  Q_OBJECT
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Shows what the person should read about an exception; EAbort shows
// nothing. Usable by code that catches for itself.
void ShowException(std::exception_ptr error);
// The text of an exception: the message of the program's own errors
// (carried as UTF-8 in what()), or what() of any other.
QString ExceptionMessage(const std::exception& error);

}  // namespace strandix
