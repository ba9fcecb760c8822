// The dialog seam: every modal question the program asks a person goes
// through IDialogs. The application installs the Qt implementation
// (QtDialogs), tests install ScriptedDialogs. This header links no widgets:
// forms are passed as QObject* and the implementation casts them.
#pragma once

#include <QObject>
#include <QString>
#include <exception>

namespace strandix {

// Thrown to end an operation silently (a cancelled dialog). The
// application's event loop swallows it without showing a message.
class EAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};
[[noreturn]] void Abort();

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned {
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
  mbAbort = 1u << 4,
  mbRetry = 1u << 5,
  mbIgnore = 1u << 6
};
// Modal results: what messageDlg and showModal return for the button that
// closed the question or form.
enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7
};

// A progress window shown without a message loop (structure reading).
class IProgress {
 public:
  virtual ~IProgress() = default;
  virtual void setPosition(int position) = 0;
};

class IDialogs {
 public:
  virtual ~IDialogs() = default;
  virtual void showMessage(const QString& text) = 0;
  // Returns one of TModalResult for the pressed button.
  virtual int messageDlg(const QString& text, TMsgDlgType type, unsigned buttons) = 0;
  // Input box: returns false when cancelled; value is in/out.
  virtual bool inputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
  // Asks for the password of a database; userName may be changed.
  // Returns false when the person cancels.
  virtual bool login(const QString& databaseName, QString& userName, QString& password) = 0;
  // Runs a real form (a QWidget) modally and returns its modal result.
  virtual int showModal(QObject* form) = 0;
  // Asks where to save a file; fileName is the proposal in and the choice
  // out. Returns false when the person cancels. Replacing a file that is
  // there is the caller's question.
  virtual bool saveFileName(const QString& caption, const QString& filter, QString& fileName) = 0;
  // Non-modal progress window; released by deleting it.
  virtual IProgress* showProgress(const QString& caption, const QString& label, int maximum) = 0;
};

// The installed implementation. Never null: a refusing default answers
// every question with "cancel" until the application installs its own.
IDialogs& Dialogs();
// Installs d (not owned) and returns the previous one; nullptr stands for
// the refusing default, both as argument and as result.
IDialogs* SetDialogs(IDialogs* d);

// Whether fileName, chosen in a save dialog (which does not ask itself), may
// be written: true when no such file exists or the person answers Yes to
// replacing it.
bool MayReplaceFile(const QString& fileName);

// Wait cursor for the duration of a scope; nests.
class IWaitCursor {
 public:
  virtual ~IWaitCursor() = default;
  virtual void begin() = 0;
  virtual void end() = 0;
};
// Installs w (not owned; nullptr for none) and returns the previous one.
IWaitCursor* SetWaitCursor(IWaitCursor* w);
// Only the outermost TWaitCursor calls begin() and end() of the wait
// cursor that was installed when it began.
class TWaitCursor {
 public:
  TWaitCursor();
  ~TWaitCursor();
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace strandix
