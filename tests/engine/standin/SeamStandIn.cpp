// Used only while the seam library has no sources of its own.
#include "platform/ui/Dialogs.h"

namespace strandix {

namespace {
// Declines every dialog: messages vanish, questions answer cancel, input and login report false,
// and no progress indicator is given.
class TRefusingDialogs : public IDialogs {
 public:
  void showMessage(const QString&) override {}
  int messageDlg(const QString&, TMsgDlgType, unsigned) override { return mrCancel; }
  bool inputQuery(const QString&, const QString&, QString&) override { return false; }
  bool login(const QString&, QString&, QString&) override { return false; }
  int showModal(QObject*) override { return mrCancel; }
  IProgress* showProgress(const QString&, const QString&, int) override { return nullptr; }
};
TRefusingDialogs refusing;
// Starts at the refusing dialogs, so Dialogs() has one to return before any SetDialogs call.
IDialogs* installed = &refusing;
}  // namespace

[[noreturn]] void Abort() { throw EAbort(); }

IDialogs& Dialogs() { return *installed; }

// Returns the dialogs installed before, for restoring; null puts the refusing ones back.
IDialogs* SetDialogs(IDialogs* d) {
  IDialogs* previous = installed;
  installed = d ? d : &refusing;
  return previous;
}

}  // namespace strandix
