/*
 * Builds the login form: a label with the database name, a user name edit filled with the given
 * name, and a password edit that masks its input, over OK and Cancel buttons. The caller runs it
 * with exec() and reads userName() and password(), which return the edits' current text.
 */
#include "platform/ui/qt/LoginDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace strandix {

TLoginDialog::TLoginDialog(const QString& databaseName, const QString& userName, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("LoginDialog"));
  setWindowTitle(tr("Database Login"));
  auto* form = new QFormLayout;
  auto* database = new QLabel(databaseName);
  // Object names let code and tests find these widgets with findChild.
  database->setObjectName(QStringLiteral("DatabaseName"));
  form->addRow(tr("Database:"), database);
  user_ = new QLineEdit(userName);
  user_->setObjectName(QStringLiteral("UserName"));
  form->addRow(tr("&User Name:"), user_);
  password_ = new QLineEdit;
  password_->setObjectName(QStringLiteral("Password"));
  password_->setEchoMode(QLineEdit::Password);
  form->addRow(tr("&Password:"), password_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  (userName.isEmpty() ? user_ : password_)->setFocus();
}

QString TLoginDialog::userName() const { return user_->text(); }
QString TLoginDialog::password() const { return password_->text(); }

}  // namespace strandix
