// The content window of a memo: the whole text in an editor. A change is
// saved when the window closes, through OnSave; a save that fails says
// why and asks whether the change may go, else the window stays with the
// text (detached from its row when the view's rows go meanwhile).
#pragma once

#include <QString>
#include <functional>

#include "components/browse/ContentWindow.h"

class QPlainTextEdit;

namespace strandix {

class TMemoWindow : public TContentWindow {
  Q_OBJECT
 public:
  TMemoWindow(QWidget* over, const QString& caption, int fieldIndex);

  QPlainTextEdit* Editor() const { return editor_; }
  // The text read; readOnlyReason, when not empty, keeps it from being
  // changed and is shown under it.
  void SetText(const QString& text, const QString& readOnlyReason);
  QString Text() const;
  // The person changed the text since it was read or saved.
  bool Modified() const;
  // Writes the text; raises an error the person can read when it cannot.
  std::function<void(const QString& text)> OnSave;

  bool Finish(bool viewClosing) override;
  void Detach(const QString& why) override;

 private:
  QPlainTextEdit* editor_;
};

// Asked when a memo's change could not be saved ("\n\r" between lines).
QString UnsavedMemoQuestion(const QString& fieldName, const QString& why);

}  // namespace strandix
