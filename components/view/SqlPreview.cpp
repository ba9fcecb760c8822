#include "components/view/SqlPreview.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "platform/seam/Dialogs.h"

namespace strandix {

namespace {

constexpr int kButtonMargin = 10;
constexpr int kPreviewHeight = 240;

// A modal form whose results are the modal results of the dialog seam:
// Escape and the window's close button give Cancel.
class TModalForm : public QDialog {
 public:
  explicit TModalForm(QWidget* parent) : QDialog(parent) {}
  void reject() override { done(mrCancel); }
};

void CentreOnScreen(QWidget* form) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  form->move(area.center() - QPoint(form->width() / 2, form->height() / 2));
}

}  // namespace

TButtonBar AddButtonBar(QDialog* form) {
  TButtonBar bar;
  bar.panel = new QWidget(form);
  bar.panel->setObjectName(QStringLiteral("ButtonPanel"));
  bar.okButton = new QPushButton(QStringLiteral("OK"), bar.panel);
  bar.okButton->setObjectName(QStringLiteral("OkButton"));
  bar.okButton->setDefault(true);
  bar.okButton->setAutoDefault(true);
  bar.cancelButton = new QPushButton(QStringLiteral("Cancel"), bar.panel);
  bar.cancelButton->setObjectName(QStringLiteral("CancelButton"));
  bar.cancelButton->setAutoDefault(false);
  const QSize ok = bar.okButton->sizeHint();
  const QSize cancel = bar.cancelButton->sizeHint();
  bar.okButton->setGeometry(kButtonMargin, kButtonMargin, ok.width(), ok.height());
  bar.cancelButton->setGeometry(kButtonMargin + ok.width() + kButtonMargin, kButtonMargin,
                                cancel.width(), cancel.height());
  bar.panel->setFixedHeight(ok.height() + 2 * kButtonMargin);
  bar.panel->setMinimumWidth(bar.cancelButton->geometry().right() + kButtonMargin);
  QObject::connect(bar.okButton, &QPushButton::clicked, form, [form] { form->done(mrOk); });
  QObject::connect(bar.cancelButton, &QPushButton::clicked, form, [form] { form->done(mrCancel); });
  // The bar sits at the bottom of whatever layout the form has.
  if (auto* box = qobject_cast<QBoxLayout*>(form->layout())) box->addWidget(bar.panel);
  return bar;
}

bool ShowSQLQuery(QObject* owner, QString& statement) {
  QWidget* parent = qobject_cast<QWidget*>(owner);
  // Freed in every case, also when showing it fails.
  auto form = std::make_unique<TModalForm>(parent);
  form->setObjectName(QStringLiteral("SQLQueryForm"));
  form->setWindowTitle(QStringLiteral("SQL Query"));
  auto* layout = new QVBoxLayout(form.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* memo = new QPlainTextEdit(form.get());
  memo->setObjectName(QStringLiteral("Memo"));
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout->addWidget(memo, 1);
  const TButtonBar bar = AddButtonBar(form.get());
  // The one fixed size: the two buttons and 30 pixels of margins. The memo
  // wraps, so a long statement still reads in that width.
  const int width = bar.okButton->width() + bar.cancelButton->width() + 30;
  form->resize(width, kPreviewHeight);
  form->setMinimumWidth(width);
  memo->setPlainText(statement);
  CentreOnScreen(form.get());
  memo->setFocus();

  if (Dialogs().showModal(form.get()) != mrOk) return false;
  // Lines typed into the memo come together without separators; wrapped
  // display lines were never separate lines.
  QStringList lines;
  for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) lines << b.text();
  statement = lines.join(QString());
  return true;
}

}  // namespace strandix
