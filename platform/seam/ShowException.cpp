/*
 * Turns exceptions into what the person sees: an EAbort shows nothing, a std::exception shows its
 * UTF-8 what() in an error dialog, and anything else shows a fixed message. GuardEvent runs work
 * and lets no exception leave it, not even one raised while the error is being shown.
 */
#include "platform/seam/ShowException.h"

#include "platform/seam/Dialogs.h"

namespace strandix {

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

bool GuardEvent(const std::function<void()>& work) noexcept {
  try {
    work();
    return true;
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    // Showing can throw in its turn; the saved exception_ptr is rethrown once more so that the
    // original message is logged beside that failure.
    try {
      ShowException(error);
    } catch (const std::exception& e) {
      QString original;
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& o) {
        original = ExceptionMessage(o);
      } catch (...) {
      }
      qCritical("%s (could not be shown: %s)", qPrintable(original), e.what());
    } catch (...) {
      qCritical("An error could not be shown.");
    }
    return false;
  }
}

}  // namespace strandix
