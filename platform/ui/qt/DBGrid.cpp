#include "platform/ui/qt/DBGrid.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include "platform/engine/catalogue/FieldTypes.h"
#include "platform/seam/ShowException.h"
#include "platform/ui/qt/GridHeader.h"

namespace strandix {

TDBGrid::TDBGrid(QWidget* parent)
    : QTableView(parent), header_(new TGridHeader(this)), model_(new TDataSetModel(this)) {
  setHorizontalHeader(header_);
  header_->MarkOf = [this](int section) {
    TColumnSortMark mark;
    const TField* field = model_->FieldOfColumn(section);
    if (!SortMarks || !field) return mark;
    const QList<std::pair<int, bool>> marks = SortMarks();
    for (int i = 0; i < marks.size(); ++i)
      if (marks[i].first == field->Index()) {
        mark.place = i + 1;
        mark.descending = marks[i].second;
        mark.numbered = marks.size() > 1;
        break;
      }
    return mark;
  };
  header_->OnTitleDblClick = [this](int section, Qt::KeyboardModifiers modifiers) {
    GuardEvent([&] { TitleDblClick(section, modifiers); });
  };
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);  // rows change only through forms
  setWordWrap(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
  // The header sizes itself by its first and last rows, whose titles are
  // empty when the current row is elsewhere: the row mark keeps its room.
  verticalHeader()->setMinimumWidth(
      fontMetrics().horizontalAdvance(QStringLiteral("\u25B6")) +
      2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, verticalHeader()) + 4);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          Guarded([this](const QModelIndex& current, const QModelIndex& previous) {
            ViewCurrentChanged(current, previous);
          }));
  connect(model_, &TDataSetModel::currentRowChanged, this,
          Guarded([this](int row) { FollowDataSetRow(row); }));
  connect(model_, &TDataSetModel::rowsShifted, this,
          Guarded([this](int delta) { KeepRowsInSight(delta); }));
  connect(model_, &QAbstractItemModel::modelReset, this, Guarded([this] {
            ApplyColumnWidths();
            KeepSelectedColumn();
            FollowDataSetRow(model_->DataSet() ? model_->DataSet()->RecNo() - 1 : -1);
            scrollAfterFill_ = true;
            ScheduleFill();
          }));
  connect(this, &QAbstractItemView::clicked, this, Guarded([this](const QModelIndex& index) {
            if (OnCellClick) OnCellClick(this, model_->FieldOfColumn(index.column()));
          }));
}

void TDBGrid::SetDataSource(TDataSource* dataSource) {
  if (dataSource_ == dataSource) return;
  if (dataSource_) disconnect(dataSource_, nullptr, this, nullptr);
  dataSource_ = dataSource;
  if (dataSource)
    connect(dataSource, &TDataSource::dataSetChanged, this,
            Guarded([this](TDataSet* dataSet) { BindDataSet(dataSet); }));
  BindDataSet(dataSource ? dataSource->DataSet() : nullptr);
}

void TDBGrid::BindDataSet(TDataSet* dataSet) { model_->SetDataSet(dataSet); }

int TDBGrid::SelectedIndex() const {
  const int columns = model_->columnCount();
  if (columns == 0) return -1;
  const QModelIndex current = currentIndex();
  const int column = current.isValid() ? current.column() : selectedColumn_;
  return qBound(0, column, columns - 1);
}

void TDBGrid::SetSelectedIndex(int column) {
  if (column < 0 || column >= model_->columnCount()) return;
  selectedColumn_ = column;
  const int row = currentIndex().isValid()
                      ? currentIndex().row()
                      : (model_->DataSet() ? model_->DataSet()->RecNo() - 1 : -1);
  if (row >= 0 && row < model_->rowCount()) {
    following_ = true;
    setCurrentIndex(model_->index(row, column));
    following_ = false;
    scrollTo(model_->index(row, column));
  }
}

TField* TDBGrid::SelectedField() const { return model_->FieldOfColumn(SelectedIndex()); }

void TDBGrid::SetSelectedField(TField* field) {
  const int column = model_->ColumnOfField(field);
  if (column >= 0) SetSelectedIndex(column);
}

bool TDBGrid::Indicator() const { return verticalHeader()->isVisible(); }

void TDBGrid::SetIndicator(bool on) { verticalHeader()->setVisible(on); }

void TDBGrid::FollowDataSetRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  const int column = qBound(0, selectedColumn_, qMax(0, model_->columnCount() - 1));
  if (model_->columnCount() == 0) return;
  const QModelIndex target = model_->index(row, column);
  if (currentIndex() == target) return;
  following_ = true;
  setCurrentIndex(target);
  following_ = false;
}

void TDBGrid::KeepRowsInSight(int delta) {
  // The rows shown moved by delta places: the scroll bar follows them, so
  // that the same rows stay where the person sees them.
  updateGeometries();
  QScrollBar* bar = verticalScrollBar();
  const int step = verticalScrollMode() == QAbstractItemView::ScrollPerItem
                       ? 1
                       : verticalHeader()->defaultSectionSize();
  bar->setValue(bar->value() + delta * step);
}

void TDBGrid::KeepSelectedColumn() {
  // The column the person was on, found again by its title among the new
  // columns; else the same place.
  if (selectedLabel_.isEmpty()) return;
  for (int c = 0; c < model_->columnCount(); ++c)
    if (model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == selectedLabel_) {
      selectedColumn_ = c;
      return;
    }
}

void TDBGrid::ScheduleFill() {
  if (fillScheduled_) return;
  fillScheduled_ = true;
  // Once the new rows are laid out.
  QTimer::singleShot(0, this, Guarded([this] {
                       fillScheduled_ = false;
                       FillViewport();
                       // After a re-query the current cell comes back into sight, once its
                       // column has its place.
                       if (scrollAfterFill_ && currentIndex().isValid()) scrollTo(currentIndex());
                       scrollAfterFill_ = false;
                     }));
}

void TDBGrid::FillViewport() {
  // The view's own fetching looks for the last row in the first column, which
  // is out of sight when the grid is scrolled sideways: fetch by rows instead.
  const int height = viewport()->height();
  while (model_->canFetchMore(QModelIndex())) {
    const int rows = model_->rowCount();
    if (rows > 0 && rowViewportPosition(rows - 1) + rowHeight(rows - 1) >= height) break;
    model_->fetchMore(QModelIndex());
    if (model_->rowCount() == rows) break;  // the dataset holds back (controls disabled)
  }
}

void TDBGrid::updateGeometries() {
  QTableView::updateGeometries();
  ScheduleFill();  // sets a flag and starts a timer whose work is guarded
}

void TDBGrid::ViewCurrentChanged(const QModelIndex& current, const QModelIndex&) {
  if (!current.isValid()) return;
  selectedColumn_ = current.column();
  selectedLabel_ = model_->headerData(current.column(), Qt::Horizontal, Qt::DisplayRole).toString();
  if (following_) return;
  TDataSet* ds = model_->DataSet();
  if (ds && ds->Active() && ds->RecNo() != current.row() + 1) ds->SetRecNo(current.row() + 1);
}

void TDBGrid::ApplyColumnWidths() {
  const int charWidth = fontMetrics().averageCharWidth();
  // Titles show in bold while their column holds the current cell, which with
  // whole-row selection is always: measure them so, with the header's margins.
  QFont bold = horizontalHeader()->font();
  bold.setBold(true);
  const QFontMetrics titles(bold);
  const int titleMargins =
      2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()) + charWidth;
  // A column is as wide as its values, capped so that one wide column does
  // not push the others out of sight, and never narrower than its title.
  constexpr int kMostChars = 30;
  for (int c = 0; c < model_->columnCount(); ++c) {
    if (TField* f = model_->FieldOfColumn(c)) {
      int values = (qMin(f->DisplayWidth(), kMostChars) + 2) * charWidth;
      // Dates and times are digits, wider than the average character, and
      // may carry fractions of a second, time zones and eras: as wide as
      // the longest of the rows at hand.
      const quint8 type = f->DataType();
      if (type == ftDate || type == ftTime || type == ftDateTime) {
        int widest = fontMetrics().horizontalAdvance(QString(f->DisplayWidth(), QLatin1Char('0')));
        // Rows at hand only: the model may count rows not fetched yet.
        for (int r = 0; r < model_->rowCount(); ++r)
          if (model_->RowAtHand(r))
            widest =
                qMax(widest,
                     fontMetrics().horizontalAdvance(model_->data(model_->index(r, c)).toString()));
        values = qMax(values, widest + 2 * charWidth);
      }
      const int title =
          titles.horizontalAdvance(f->DisplayLabel()) + titleMargins + header_->MarkWidth(c);
      setColumnWidth(c, qMax(values, title));
    }
  }
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  dblClickModifiers_ = event->modifiers();
  QTableView::mouseDoubleClickEvent(event);
  GuardEvent([&] {
    if (OnDblClick) OnDblClick(this);
  });
}

void TDBGrid::TitleDblClick(int section, Qt::KeyboardModifiers modifiers) {
  dblClickModifiers_ = modifiers;
  SetSelectedIndex(section);
  if (OnDblClick) OnDblClick(this);
}

void TDBGrid::contextMenuEvent(QContextMenuEvent* event) {
  // The menu's entries end their own errors (their slots are guarded).
  if (popupMenu_) {
    popupMenu_->setProperty(kPopupComponent, QVariant::fromValue(static_cast<QObject*>(this)));
    popupMenu_->exec(event->globalPos());
    event->accept();
    return;
  }
  QTableView::contextMenuEvent(event);
}

void TDBGrid::keyPressEvent(QKeyEvent* event) {
  bool handled = false;
  const bool ended = GuardEvent([&] {
    if (OnKeyDown) OnKeyDown(this, event->key(), event->modifiers());
    // Ctrl+End goes to the last row of the result, not of the rows fetched
    // so far: the rest is fetched first (with the busy indicator's Cancel
    // when it takes long; a cancel leaves the grid where it was).
    TDataSet* ds = model_->DataSet();
    if (event->key() == Qt::Key_End && (event->modifiers() & Qt::ControlModifier) && ds &&
        ds->Active() && !ds->AllRowsFetched()) {
      handled = true;
      ds->Last();
      FollowDataSetRow(ds->RecNo() - 1);
    }
    // Before the place of the rows at hand is known, the first of them need
    // not be the first row: the dataset goes there (or above it) itself.
    const bool up = event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp;
    const bool home = event->key() == Qt::Key_Home && (event->modifiers() & Qt::ControlModifier);
    if (!handled && ds && ds->Active() && !ds->PositionKnown() &&
        (home || (up && currentIndex().row() <= 0))) {
      handled = true;
      if (home)
        ds->First();
      else
        ds->Prior();
      FollowDataSetRow(ds->RecNo() - 1);
      if (currentIndex().isValid()) scrollTo(currentIndex());
    }
  });
  // A key whose handling failed (or was cancelled) does not move the grid.
  if (handled || !ended) {
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void TDBGrid::keyReleaseEvent(QKeyEvent* event) {
  GuardEvent([&] {
    if (OnKeyUp) OnKeyUp(this, event->key(), event->modifiers());
  });
  QTableView::keyReleaseEvent(event);
}

}  // namespace strandix
