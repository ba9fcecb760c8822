// The small login dialog: database name, user name and password. The
// password field echoes nothing readable and its text is never logged.
#pragma once

#include <QDialog>

class QLineEdit;

namespace strandix {

class TLoginDialog : public QDialog {
  Q_OBJECT
 public:
  TLoginDialog(const QString& databaseName, const QString& userName, QWidget* parent = nullptr);
  QString userName() const;
  QString password() const;

 private:
  QLineEdit* user_;
  QLineEdit* password_;
};

}  // namespace strandix
