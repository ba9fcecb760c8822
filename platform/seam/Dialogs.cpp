#include "platform/seam/Dialogs.h"

#include <QFileInfo>
#include <QtGlobal>

namespace strandix {

void Abort() { throw EAbort(); }

namespace {

class TRefusingProgress : public IProgress {
 public:
  void setPosition(int) override {}
};

// Until the application installs its dialogs, every question is answered
// "cancel". Messages have no answer to refuse: they go to the log so that
// nothing said to the user is lost.
class TRefusingDialogs : public IDialogs {
 public:
  void showMessage(const QString& text) override { qWarning("%s", qPrintable(text)); }
  int messageDlg(const QString& text, TMsgDlgType, unsigned) override {
    qWarning("%s", qPrintable(text));
    return mrCancel;
  }
  bool inputQuery(const QString&, const QString&, QString&) override { return false; }
  bool login(const QString&, QString&, QString&) override { return false; }
  int showModal(QObject*) override { return mrCancel; }
  bool saveFileName(const QString&, const QString&, QString&) override { return false; }
  IProgress* showProgress(const QString&, const QString&, int) override {
    return new TRefusingProgress;
  }
};

TRefusingDialogs refusing;
IDialogs* installed = &refusing;

IWaitCursor* waitCursor = nullptr;
// The cursor that began the outermost wait, so that it is the one ended
// even when another is installed meanwhile.
IWaitCursor* activeWaitCursor = nullptr;
int waitDepth = 0;

}  // namespace

IDialogs& Dialogs() { return *installed; }

bool MayReplaceFile(const QString& fileName) {
  return !QFileInfo::exists(fileName) ||
         Dialogs().messageDlg(QStringLiteral("%1 already exists.\n\rReplace it?").arg(fileName),
                              TMsgDlgType::mtConfirmation, mbYes | mbNo) == mrYes;
}

IDialogs* SetDialogs(IDialogs* d) {
  IDialogs* previous = installed == &refusing ? nullptr : installed;
  installed = d ? d : &refusing;
  return previous;
}

IWaitCursor* SetWaitCursor(IWaitCursor* w) {
  IWaitCursor* previous = waitCursor;
  waitCursor = w;
  return previous;
}

TWaitCursor::TWaitCursor() {
  if (waitDepth++ == 0) {
    activeWaitCursor = waitCursor;
    if (activeWaitCursor) activeWaitCursor->begin();
  }
}

TWaitCursor::~TWaitCursor() {
  if (--waitDepth == 0) {
    if (activeWaitCursor) activeWaitCursor->end();
    activeWaitCursor = nullptr;
  }
}

}  // namespace strandix
