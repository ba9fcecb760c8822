// The About box: which Strandix this is, the engines' client libraries it
// runs with, and where it keeps the person's files (what a person needs
// when reporting a problem or moving to another machine).
#pragma once

#include <QDialog>
#include <QString>

namespace strandix {

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);
  // The text shown, lines split by "\n".
  static QString AboutText();
};

}  // namespace strandix
