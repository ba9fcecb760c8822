/*
 * Builds the prefilter's modal form and the small word-choice forms it opens, all shown through
 * the dialog seam; any result but mrOk counts as Cancel. A click on a column label runs
 * ComposeValueFilter. It asks for an operator with ChooseWord and a value with inputQuery, then
 * turns them into a term through the columns' term callback. When the box already holds text, it
 * also asks for a connector before appending. AskPrefilterExpression returns the box's text only
 * after OK.
 */
#include "components/browse/PrefilterDialog.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>

#include "components/model/StrandixError.h"
#include "components/view/SqlPreview.h"
#include "platform/seam/Dialogs.h"
#include "platform/seam/ShowException.h"

namespace strandix {

const QStringList kPrefilterOperators = {
    QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral("<="),  QStringLiteral(">"),
    QStringLiteral(">="), QStringLiteral("<>"), QStringLiteral("like")};
const QStringList kPrefilterConnectors = {QStringLiteral("and"), QStringLiteral("or")};

namespace {

constexpr int kChoiceListWidth = 50;
const QString kPrefilterHint = QStringLiteral("Use the list to compose a filtering expression");

// A modal form whose results are the modal results of the dialog seam:
// Escape and the window's close button give Cancel.
class TModalForm : public QDialog {
 public:
  TModalForm() : QDialog(nullptr) {}
  // Sending reject through done(mrCancel) makes Escape and the close button return the seam's
  // Cancel value rather than QDialog's own Rejected.
  void reject() override { done(mrCancel); }
};

void CentreOnScreen(QWidget* form) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen, the form keeps the place Qt gives it. For example, a 320 x 360 form
  // on an area centred at (960, 520) is moved to top-left (800, 340).
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  form->move(area.center() - QPoint(form->width() / 2, form->height() / 2));
}

// A small form that wraps a list of words; a click on a word closes it with
// OK. The word chosen, or empty when the form was closed otherwise.
QString ChooseWord(const QString& formName, const QString& title, const QStringList& words) {
  auto form = std::make_unique<TModalForm>();
  form->setObjectName(formName);
  form->setWindowTitle(title);
  auto* layout = new QVBoxLayout(form.get());
  layout->setContentsMargins(0, 0, 0, 0);
  auto* list = new QListWidget(form.get());
  list->setObjectName(QStringLiteral("ChoiceList"));
  list->setAccessibleName(title);
  list->addItems(words);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The list is exactly as tall as its rows and has no scroll bars. With seven operators, 18-pixel
  // rows and a 1-pixel frame, that is 7 * 18 + 2 = 128 pixels, and the form takes the same fixed
  // size.
  list->setFixedSize(kChoiceListWidth,
                     list->sizeHintForRow(0) * int(words.size()) + 2 * list->frameWidth());
  layout->addWidget(list);
  form->setFixedSize(list->size());
  QString chosen;
  // chosen is captured by reference. This works because the form runs modally and is destroyed
  // before ChooseWord returns.
  const auto choose = [&chosen, form = form.get()](QListWidgetItem* item) {
    chosen = item->text();
    form->done(mrOk);
  };
  QObject::connect(list, &QListWidget::itemClicked, form.get(), choose);
  // The keyboard's way of clicking.
  QObject::connect(list, &QListWidget::itemActivated, form.get(), choose);
  CentreOnScreen(form.get());
  // Any result but OK gives the empty string, which ComposeValueFilter treats as no choice.
  if (Dialogs().showModal(form.get()) != mrOk) return QString();
  return chosen;
}

class TPrefilterForm : public TModalForm {
 public:
  explicit TPrefilterForm(const TPrefilterColumns& columns) : columns_(columns) {
    setObjectName(QStringLiteral("PrefilterForm"));
    setWindowTitle(QStringLiteral("Filtering expression"));
    if (columns.showHint) setToolTip(kPrefilterHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ColumnList"));
    list_->setAccessibleName(QStringLiteral("Columns"));
    list_->addItems(columns.labels);
    layout->addWidget(list_, 1);
    filterEdit_ = new QLineEdit(this);
    filterEdit_->setObjectName(QStringLiteral("FilterEdit"));
    filterEdit_->setAccessibleName(QStringLiteral("Filtering expression"));
    layout->addWidget(filterEdit_);
    AddButtonBar(this);
    resize(320, 360);
    CentreOnScreen(this);
    // The clicked row names the column: two columns may bear one label.
    QObject::connect(list_, &QListWidget::itemClicked, this, Guarded([this](QListWidgetItem* item) {
                       ComposeValueFilter(list_->row(item));
                     }));
    // Focus starts in the box, so a condition can be typed without touching the list.
    filterEdit_->setFocus();
  }
  QString Expression() const { return filterEdit_->text(); }

 private:
  void ComposeValueFilter(int column) {
    const QString op =
        ChooseWord(QStringLiteral("OperatorForm"), QStringLiteral("Operator"), kPrefilterOperators);
    if (op.isEmpty()) return;
    QString value;
    if (!Dialogs().inputQuery(QStringLiteral("Value"), QString(), value)) return;
    QString term;
    try {
      term = columns_.term(column, op, value);
    } catch (const EStrandixError& e) {
      // The box keeps what it had; the person may try another value.
      Dialogs().showMessage(e.Message());
      return;
    }
    // The first term goes in alone; each later term needs a connector. For example, with "a = 1"
    // in the box, a term "b > 2" and "or" chosen, the box reads "a = 1 or b > 2".
    if (filterEdit_->text().isEmpty()) {
      filterEdit_->setText(term);
      return;
    }
    const QString connector = ChooseWord(QStringLiteral("ConnectorForm"),
                                         QStringLiteral("Connector"), kPrefilterConnectors);
    // Cancelling the connector drops the new term and leaves the box unchanged.
    if (connector.isEmpty()) return;
    filterEdit_->setText(filterEdit_->text() + QLatin1Char(' ') + connector + QLatin1Char(' ') +
                         term);
  }

  // Held by reference, so the columns must outlive the form. They do in AskPrefilterExpression,
  // where the form lives on the stack for the length of the call.
  const TPrefilterColumns& columns_;
  QListWidget* list_ = nullptr;
  QLineEdit* filterEdit_ = nullptr;
};

}  // namespace

QString AskPrefilterExpression(const TPrefilterColumns& columns) {
  TPrefilterForm form(columns);
  if (Dialogs().showModal(&form) != mrOk) return QString();
  const QString expression = form.Expression();
  // A box holding only spaces counts as empty; any other text is returned as typed, untrimmed.
  return expression.trimmed().isEmpty() ? QString() : expression;
}

}  // namespace strandix
