// The small window a click on a memo or picture cell opens: always on top
// of the window of the grid clicked, placed by the system, captioned with
// the field's name, closed (saving) like any window or by Ctrl+W. It knows its field only by its
// position in the view's fields; the view (components/view/ViewContent.cpp) fills it, follows its
// rows and ends it before those rows go.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace strandix {

class TContentWindow : public QWidget {
  Q_OBJECT
 public:
  // over: the window the content window stays above (a modal form's
  // window, so that it takes input while the form runs).
  TContentWindow(QWidget* over, const QString& caption, int fieldIndex);

  // The window's field: its position in the view's fields.
  int FieldIndex() const { return fieldIndex_; }
  // Whether the window may go now: it keeps nothing the person would lose,
  // or saved it, or the person let it go. viewClosing: the rows it shows
  // are about to go, so a window that stays is detached from them.
  virtual bool Finish(bool viewClosing);
  // The window no longer shows a row of the view (its rows went while it
  // kept what the person typed); why says so on the window.
  virtual void Detach(const QString& why);
  bool Detached() const { return detached_; }
  // The line under the content: what the window shows, or why it cannot
  // be changed.
  QLabel* NoteLabel() const { return note_; }
  void SetNote(const QString& text);

 signals:
  // The window agreed to close (it goes a moment later).
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  QVBoxLayout* Layout() const { return layout_; }

 private:
  int fieldIndex_;
  bool detached_ = false;
  QVBoxLayout* layout_;
  QLabel* note_;
};

}  // namespace strandix
