// The busy indicator of the seam: a small window, modal to the application,
// saying what the database is doing, with a bar that moves and a Cancel
// button. The rest of the program keeps painting behind it.
#pragma once

#include <QDialog>
#include <functional>

#include "platform/seam/Busy.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace strandix {

class TBusyWindow : public QDialog, public IBusyIndicator {
  Q_OBJECT
 public:
  TBusyWindow(const QString& what, std::function<void()> cancel, QWidget* parent = nullptr);
  void setText(const QString& what) override;
  void setProgress(const QString& step, int done, int total) override;

 protected:
  // Escape and the window's close button mean Cancel.
  void reject() override;

 private:
  void cancelNow();
  QLabel* label_;
  QLabel* stepLabel_;
  QProgressBar* bar_;
  QPushButton* cancelButton_;
  std::function<void()> cancel_;
};

class QtBusy : public IBusy {
 public:
  IBusyIndicator* show(const QString& what, std::function<void()> cancel) override;
};

}  // namespace strandix
