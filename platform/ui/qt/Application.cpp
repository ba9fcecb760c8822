#include "platform/ui/qt/Application.h"

#include "platform/seam/Dialogs.h"

namespace strandix {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    try {
      ShowException(error);
    } catch (const std::exception& e) {
      // Nothing may leave notify(): an error while showing the error goes
      // to the log, with the error itself.
      QString original;
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& o) {
        original = ExceptionMessage(o);
      } catch (...) {
      }
      qCritical("%s (could not be shown: %s)", qPrintable(original), e.what());
    }
    return false;
  }
}

QString ExceptionMessage(const std::exception& error) {
  // Every error of the program keeps its message in what() as UTF-8.
  return QString::fromUtf8(error.what());
}

void ShowException(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    Dialogs().messageDlg(ExceptionMessage(e), TMsgDlgType::mtError, mbOK);
  } catch (...) {
    Dialogs().messageDlg(QStringLiteral("An unexpected error occurred."), TMsgDlgType::mtError,
                         mbOK);
  }
}

}  // namespace strandix
