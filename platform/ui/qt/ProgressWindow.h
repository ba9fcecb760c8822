// The small non-modal progress window shown while the program works without
// a message loop (reading a database's structure): a caption, a label and a
// bar below it, in a client area of 200 x 50.
#pragma once

#include <QElapsedTimer>
#include <QWidget>

#include "platform/seam/Dialogs.h"

class QLabel;
class QProgressBar;

namespace strandix {

class TProgressWindow : public QWidget, public IProgress {
  Q_OBJECT
 public:
  TProgressWindow(const QString& caption, const QString& label, int maximum,
                  QWidget* parent = nullptr);
  void setPosition(int position) override;

 private:
  void paintNow();
  static constexpr int kPaintIntervalMs = 40;
  QLabel* label_;
  QProgressBar* bar_;
  QElapsedTimer sincePaint_;
};

}  // namespace strandix
