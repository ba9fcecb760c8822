#include "components/view/SqlPreview.h"

#include <QDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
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

// Lines of up to about a hundred characters, as many as the statement
// fills, so that a long SELECT reads without scrolling where it fits.
QSize PreviewSize(QPlainTextEdit* memo, const QString& statement, int leastWidth,
                  int buttonsHeight) {
  const QFontMetrics metrics(memo->font());
  constexpr int kLineChars = 100;
  const QRect area = QGuiApplication::primaryScreen()
                         ? QGuiApplication::primaryScreen()->availableGeometry()
                         : QRect(0, 0, 1024, 768);
  const int frame = 2 * memo->frameWidth() + 2 * int(memo->document()->documentMargin()) +
                    memo->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  int longest = 0;
  for (const QString& line : statement.split(QLatin1Char('\n')))
    longest = qMax(longest, metrics.horizontalAdvance(line));
  const int textWidth = qMin(longest, metrics.horizontalAdvance(QLatin1Char('M')) * kLineChars);
  const int width = qBound(leastWidth, textWidth + frame, area.width() * 9 / 10);
  // The lines the statement takes at that width, broken between words.
  QTextDocument probe;
  probe.setDefaultFont(memo->font());
  QTextOption wrap;
  wrap.setWrapMode(QTextOption::WordWrap);
  probe.setDefaultTextOption(wrap);
  probe.setPlainText(statement);
  probe.setTextWidth(width - frame);
  const int textHeight = int(probe.size().height()) + metrics.lineSpacing();
  const int height =
      qBound(kPreviewHeight, textHeight + frame + buttonsHeight, area.height() * 8 / 10);
  return {width, height};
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
  memo->setAccessibleName(QStringLiteral("SQL statement"));
  memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Lines break between words only: a name is never cut in two.
  memo->setWordWrapMode(QTextOption::WordWrap);
  layout->addWidget(memo, 1);
  const TButtonBar bar = AddButtonBar(form.get());
  // The buttons and 30 pixels of margins at the least; else as wide and
  // high as the statement needs, within most of the screen.
  const int least = bar.okButton->width() + bar.cancelButton->width() + 30;
  form->setMinimumWidth(least);
  // The exact text, as sent: a select list without blanks is one long word,
  // read by scrolling sideways rather than cut inside a name.
  memo->setPlainText(statement);
  form->resize(PreviewSize(memo, statement, least, bar.panel->height()));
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
