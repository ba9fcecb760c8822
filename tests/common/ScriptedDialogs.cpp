/*
 * Implements the scripted dialog seam with a first-in, first-out queue of answers that the builder
 * methods fill and each dialog call empties. A dialog call first appends an Asked entry and then
 * pops the front answer through take. take throws EUnscriptedDialog when the queue is empty or the
 * front answer is of another kind, so answers must be queued in the exact order the code under
 * test asks. showMessage and showProgress record the question but consume no answer. Progress
 * positions reach the shared positions_ list through the TRecordedProgress objects that
 * showProgress hands out.
 */
#include "tests/common/ScriptedDialogs.h"

#include <QVariant>

namespace strandix {

namespace {

// Used only to build error texts; the final "?" covers a value outside the enum.
const char* KindName(ScriptedDialogs::Kind kind) {
  switch (kind) {
    case ScriptedDialogs::Kind::Message:
      return "message";
    case ScriptedDialogs::Kind::MessageDlg:
      return "message box";
    case ScriptedDialogs::Kind::Input:
      return "input box";
    case ScriptedDialogs::Kind::Login:
      return "login";
    case ScriptedDialogs::Kind::Modal:
      return "modal form";
    case ScriptedDialogs::Kind::Progress:
      return "progress window";
    case ScriptedDialogs::Kind::SaveFile:
      return "save dialog";
  }
  return "?";
}

// Maps a modal result to its button flag so messageDlg can check a scripted result against the
// buttons offered; any other result, mrNone included, maps to 0, which matches no button set.
unsigned ButtonOf(int modalResult) {
  switch (modalResult) {
    case mrOk:
      return mbOK;
    case mrCancel:
      return mbCancel;
    case mrAbort:
      return mbAbort;
    case mrRetry:
      return mbRetry;
    case mrIgnore:
      return mbIgnore;
    case mrYes:
      return mbYes;
    case mrNo:
      return mbNo;
    default:
      return 0;
  }
}

// Holds a reference to the owning ScriptedDialogs' positions_, so it must not outlive that object.
class TRecordedProgress : public IProgress {
 public:
  explicit TRecordedProgress(QList<int>& positions) : positions_(positions) {}
  void setPosition(int position) override { positions_.append(position); }

 private:
  QList<int>& positions_;
};

}  // namespace

ScriptedDialogs& ScriptedDialogs::answerMessage(int modalResult) {
  answers_.push_back({Kind::MessageDlg, modalResult, true, {}, {}, {}});
  return *this;
}

ScriptedDialogs& ScriptedDialogs::answerInput(const QString& text) {
  answers_.push_back({Kind::Input, mrOk, true, text, {}, {}});
  return *this;
}

ScriptedDialogs& ScriptedDialogs::cancelInput() {
  answers_.push_back({Kind::Input, mrCancel, false, {}, {}, {}});
  return *this;
}

ScriptedDialogs& ScriptedDialogs::answerLogin(const QString& userName, const QString& password) {
  answers_.push_back({Kind::Login, mrOk, true, userName, password, {}});
  return *this;
}

ScriptedDialogs& ScriptedDialogs::cancelLogin() {
  answers_.push_back({Kind::Login, mrCancel, false, {}, {}, {}});
  return *this;
}

ScriptedDialogs& ScriptedDialogs::answerModal(int modalResult) {
  // Wraps the fixed result in a script that ignores the form.
  return answerModal([modalResult](QObject*) { return modalResult; });
}

ScriptedDialogs& ScriptedDialogs::answerModal(FormScript script) {
  // The result stays mrNone because the script returns the modal result when the form is shown.
  answers_.push_back({Kind::Modal, mrNone, true, {}, {}, std::move(script)});
  return *this;
}

// On a mismatch the answer stays queued; for example, an Input answer at the front and a message
// box asking "Save?" gives "The message box "Save?" came where a input box was scripted".
ScriptedDialogs::Answer ScriptedDialogs::take(Kind kind, const QString& question) {
  if (answers_.empty())
    throw EUnscriptedDialog(QStringLiteral("No answer scripted for the %1 \"%2\"")
                                .arg(QLatin1String(KindName(kind)), question));
  if (answers_.front().kind != kind)
    throw EUnscriptedDialog(QStringLiteral("The %1 \"%2\" came where a %3 was scripted")
                                .arg(QLatin1String(KindName(kind)), question,
                                     QLatin1String(KindName(answers_.front().kind))));
  // Moved out before the pop so the script's std::function is not copied.
  Answer a = std::move(answers_.front());
  answers_.pop_front();
  return a;
}

QStringList ScriptedDialogs::texts() const {
  QStringList list;
  for (const Asked& a : asked_) list.append(a.text);
  return list;
}

void ScriptedDialogs::showMessage(const QString& text) {
  // A message offers only OK: there is nothing to script.
  asked_.append({Kind::Message, text, {}, TMsgDlgType::mtCustom, mbOK, {}});
}

int ScriptedDialogs::messageDlg(const QString& text, TMsgDlgType type, unsigned buttons) {
  // Recorded before take so asked() still shows the question when take throws.
  asked_.append({Kind::MessageDlg, text, {}, type, buttons, {}});
  const Answer a = take(Kind::MessageDlg, text);
  // For example, answerMessage(mrYes) against mbOK | mbCancel gives mbYes & buttons == 0, so the
  // call throws instead of returning a button the box lacks.
  if (!(ButtonOf(a.result) & buttons))
    throw EUnscriptedDialog(
        QStringLiteral("The message box \"%1\" has no button for the scripted result %2")
            .arg(text)
            .arg(a.result));
  return a.result;
}

bool ScriptedDialogs::inputQuery(const QString& caption, const QString& prompt, QString& value) {
  asked_.append({Kind::Input, prompt, caption, TMsgDlgType::mtCustom, 0, value});
  const Answer a = take(Kind::Input, prompt);
  // On cancel the caller's value is left as it was.
  if (a.accepted) value = a.text;
  return a.accepted;
}

bool ScriptedDialogs::login(const QString& databaseName, QString& userName, QString& password) {
  // The user name as offered goes into value; the password is never recorded.
  asked_.append({Kind::Login, databaseName, {}, TMsgDlgType::mtCustom, 0, userName});
  const Answer a = take(Kind::Login, databaseName);
  if (!a.accepted) return false;
  userName = a.text;
  password = a.password;
  return true;
}

int ScriptedDialogs::showModal(QObject* form) {
  // A null form gives an empty name and title, and the script still receives the null pointer.
  const QString name = form ? form->objectName() : QString();
  const QString title = form ? form->property("windowTitle").toString() : QString();
  asked_.append({Kind::Modal, name, title, TMsgDlgType::mtCustom, 0, {}});
  // Errors name the form by its objectName, or by its window title when the form has no name.
  const Answer a = take(Kind::Modal, name.isEmpty() ? title : name);
  return a.script(form);
}

ScriptedDialogs& ScriptedDialogs::answerSaveFile(const QString& path) {
  answers_.push_back({Kind::SaveFile, mrOk, true, path, {}, {}});
  return *this;
}

ScriptedDialogs& ScriptedDialogs::cancelSaveFile() {
  answers_.push_back({Kind::SaveFile, mrCancel, false, {}, {}, {}});
  return *this;
}

bool ScriptedDialogs::saveFileName(const QString& caption, const QString&, QString& fileName) {
  // The filter is ignored, and the caption is stored both as text and as caption.
  asked_.append({Kind::SaveFile, caption, caption, TMsgDlgType::mtCustom, 0, fileName});
  const Answer a = take(Kind::SaveFile, caption);
  if (a.accepted) fileName = a.text;
  return a.accepted;
}

IProgress* ScriptedDialogs::showProgress(const QString& caption, const QString& label,
                                         int maximum) {
  asked_.append(
      {Kind::Progress, label, caption, TMsgDlgType::mtCustom, 0, QString::number(maximum)});
  // A new object is allocated on each call and not kept here; every window appends to the one
  // positions_ list.
  return new TRecordedProgress(positions_);
}

}  // namespace strandix
