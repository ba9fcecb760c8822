// "&Count": the rows of the view's query counted, grouped by the columns
// the person picks in the "group by" form, shown in a window with a grid.
// The count runs over the view's own FROM and WHERE, so it respects every
// join, prefilter and navigation condition; the view itself is untouched.
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>

#include "components/compose/CountStatement.h"
#include "components/model/StrandixError.h"
#include "components/structure/DBStruct.h"
#include "components/view/SqlPreview.h"
#include "components/view/Strandix.h"
#include "components/view/ViewRowCount.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/seam/Dialogs.h"
#include "platform/ui/qt/DBGrid.h"

namespace strandix {

namespace {

const QString kEditedStatementBlocksGroups = QStringLiteral(
    "The grid shows a statement edited in the SQL preview: its columns are its own, so its rows "
    "can be counted only as a whole. Open the table again to count them by columns.");

// Escape and the window's close button give Cancel, as the seam expects.
class TCountForm : public QDialog {
 public:
  TCountForm() : QDialog(nullptr) {}
  void reject() override { done(mrCancel); }
};

void CentreOnScreen(QWidget* form) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  form->move(screen->availableGeometry().center() - QPoint(form->width() / 2, form->height() / 2));
}

}  // namespace

void TStrandix::CountGroupBy() {
  if (!Active()) return;
  auto choice = std::make_unique<TCountForm>();
  choice->setObjectName(QStringLiteral("GroupByForm"));
  choice->setWindowTitle(QStringLiteral("group by"));
  auto* layout = new QVBoxLayout(choice.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* list = new QListWidget(choice.get());
  list->setObjectName(QStringLiteral("GroupByList"));
  list->setAccessibleName(QStringLiteral("Columns to group by"));
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  layout->addWidget(list, 1);
  const TButtonBar bar = AddButtonBar(choice.get());
  // The columns under the titles the grid shows them with.
  for (int i = 0; i < FieldCount(); ++i) list->addItem(Fields(i)->DisplayLabel());
  choice->resize(bar.okButton->width() + bar.cancelButton->width() + 30,
                 qMax(200, list->sizeHintForRow(0) * qMin(FieldCount(), 20) + bar.panel->height()));
  CentreOnScreen(choice.get());
  if (Dialogs().showModal(choice.get()) != mrOk) return;

  QList<int> columns;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) columns << i;
  // A statement edited in the SQL preview selects rows of its own: the
  // composed FROM and WHERE would count other rows than the grid shows.
  // Its rows are counted whole; its columns are its own, so they are not
  // grouped.
  QString statement;
  QVariantList bindings = Lists().QueryBindings;
  if (StatementEdited()) {
    if (!columns.isEmpty()) throw EStrandixError(kEditedStatementBlocksGroups);
    statement = TViewRowCount::CountStatement(*this);
    bindings = SentBindings();
  } else {
    statement = CountGroupByStatement(Lists(), DialectOf(*DBStruct()), columns);
  }
  if (statement.isEmpty()) return;

  auto result = std::make_unique<TCountForm>();
  result->setObjectName(QStringLiteral("CountResultForm"));
  result->setAccessibleName(QStringLiteral("Count"));
  auto* resultLayout = new QVBoxLayout(result.get());
  resultLayout->setContentsMargins(0, 0, 0, 0);
  auto* query = new TQuery(result.get());
  query->setObjectName(QStringLiteral("CountQuery"));
  query->SetDatabase(Database());
  auto* source = new TDataSource(result.get());
  source->SetDataSet(query);
  auto* grid = new TDBGrid(result.get());
  grid->setObjectName(QStringLiteral("CountGrid"));
  grid->setAccessibleName(QStringLiteral("Counted rows"));
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->SetDataSource(source);
  resultLayout->addWidget(grid);
  const QString composed = statement;
  {
    TWaitCursor wait;
    if (ShowSQL() && !ShowSQLQuery(statement)) return;
    query->SetSQLText(statement);
    query->SetBindings(bindings);
    query->Open();
  }
  // The server names the columns as it likes ("count(*)", "COUNT", a bare
  // field name of any table); the person chose them by the grid's titles.
  // A statement edited in the preview has columns of its own and keeps them.
  if (statement == composed && query->FieldCount() == columns.size() + 1) {
    const int groups = int(columns.size());
    for (int i = 0; i < groups; ++i)
      query->Fields(i)->SetDisplayLabel(Fields(columns[groups - 1 - i])->DisplayLabel());
    query->Fields(groups)->SetDisplayLabel(QStringLiteral("Count"));
  }
  // Wide enough for the counted columns, within reason.
  result->resize(qBound(240, grid->horizontalHeader()->length() + 80, 900), 360);
  Dialogs().showModal(result.get());
}

}  // namespace strandix
