// ScriptedDialogs: the dialog seam for tests. A test queues the answers a
// person would give, in the order the questions will come, and afterwards
// reads what was asked. A question with no scripted answer, or of another
// kind than the next answer, raises EUnscriptedDialog naming it, so a test
// never hangs on a dialog and never gets an answer it did not mean.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <stdexcept>

#include "platform/seam/Dialogs.h"

namespace strandix {

class EUnscriptedDialog : public std::logic_error {
 public:
  explicit EUnscriptedDialog(const QString& message)
      : std::logic_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

class ScriptedDialogs : public IDialogs {
 public:
  enum class Kind { Message, MessageDlg, Input, Login, Modal, Progress, SaveFile };

  // One question as it was asked. Passwords are never recorded.
  struct Asked {
    Kind kind = Kind::Message;
    QString text;     // message text, input prompt, database name, form name
    QString caption;  // input caption, form title, progress caption
    TMsgDlgType type = TMsgDlgType::mtCustom;
    unsigned buttons = 0;
    QString value;  // input value or user name as offered
  };

  // A modal form's run: fill its controls (find them with findChild), then
  // return the modal result the person's button would give.
  using FormScript = std::function<int(QObject* form)>;

  ScriptedDialogs& answerMessage(int modalResult);
  ScriptedDialogs& answerInput(const QString& text);
  ScriptedDialogs& cancelInput();
  ScriptedDialogs& answerLogin(const QString& userName, const QString& password);
  ScriptedDialogs& cancelLogin();
  ScriptedDialogs& answerModal(int modalResult);
  ScriptedDialogs& answerModal(FormScript script);
  // The file a save dialog chooses (asked() keeps the name it proposed).
  ScriptedDialogs& answerSaveFile(const QString& path);
  ScriptedDialogs& cancelSaveFile();

  const QList<Asked>& asked() const { return asked_; }
  // The texts shown or asked, in order (showMessage and messageDlg texts,
  // input prompts, login database names, form names, progress labels, save
  // dialog captions).
  QStringList texts() const;
  int unanswered() const { return static_cast<int>(answers_.size()); }
  // Positions given to progress windows, in order.
  const QList<int>& progressPositions() const { return positions_; }

  void showMessage(const QString& text) override;
  int messageDlg(const QString& text, TMsgDlgType type, unsigned buttons) override;
  bool inputQuery(const QString& caption, const QString& prompt, QString& value) override;
  bool login(const QString& databaseName, QString& userName, QString& password) override;
  int showModal(QObject* form) override;
  bool saveFileName(const QString& caption, const QString& filter, QString& fileName) override;
  IProgress* showProgress(const QString& caption, const QString& label, int maximum) override;

 private:
  struct Answer {
    Kind kind;
    int result = mrCancel;
    bool accepted = false;
    QString text, password;
    FormScript script;
  };
  Answer take(Kind kind, const QString& question);

  std::deque<Answer> answers_;
  QList<Asked> asked_;
  QList<int> positions_;
};

// Installs a ScriptedDialogs for the scope of a test, and restores the
// previous dialogs at its end.
class TScriptedDialogsScope {
 public:
  TScriptedDialogsScope() : previous_(SetDialogs(&dialogs)) {}
  ~TScriptedDialogsScope() { SetDialogs(previous_); }
  TScriptedDialogsScope(const TScriptedDialogsScope&) = delete;
  TScriptedDialogsScope& operator=(const TScriptedDialogsScope&) = delete;
  ScriptedDialogs dialogs;

 private:
  IDialogs* previous_;
};

}  // namespace strandix
