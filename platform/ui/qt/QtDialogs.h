// QtDialogs: the dialog seam answered by a person through real Qt dialogs.
#pragma once

#include <QString>

#include "platform/seam/Dialogs.h"

class QWidget;

namespace strandix {

class QtDialogs : public IDialogs {
 public:
  void showMessage(const QString& text) override;
  int messageDlg(const QString& text, TMsgDlgType type, unsigned buttons) override;
  bool inputQuery(const QString& caption, const QString& prompt, QString& value) override;
  bool login(const QString& databaseName, QString& userName, QString& password) override;
  // A QDialog runs with exec() and gives its result; any other widget runs
  // application-modal until it is hidden, and gives its "ModalResult"
  // property (mrCancel when unset).
  int showModal(QObject* form) override;
  bool saveFileName(const QString& caption, const QString& filter, QString& fileName) override;
  IProgress* showProgress(const QString& caption, const QString& label, int maximum) override;
};

// Multi-line texts are written "\n\r" (line feed, carriage return); Qt
// shows lines split by "\n" alone.
QString DisplayText(const QString& text);

// The window dialogs belong to: the active window, else none.
QWidget* DialogParent();

}  // namespace strandix
