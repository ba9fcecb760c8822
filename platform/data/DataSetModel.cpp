#include "platform/data/DataSetModel.h"

#include "platform/engine/Worker.h"
#include "platform/engine/catalogue/FieldTypes.h"
#include "platform/seam/ShowException.h"

namespace strandix {

TDataSetModel::TDataSetModel(QObject* parent) : QAbstractTableModel(parent) {
  askTimer_.setSingleShot(true);
  askTimer_.setInterval(0);
  connect(&askTimer_, &QTimer::timeout, this, Guarded([this] { LoadAskedRows(); }));
}

void TDataSetModel::SetDataSet(TDataSet* dataSet) {
  if (dataSet_ == dataSet) return;
  if (dataSet_) disconnect(dataSet_, nullptr, this, nullptr);
  dataSet_ = dataSet;
  if (dataSet) {
    connect(dataSet, &TDataSet::opened, this, &TDataSetModel::Rebuild);
    connect(dataSet, &TDataSet::closed, this, &TDataSetModel::Rebuild);
    connect(dataSet, &TDataSet::fieldsChanged, this, &TDataSetModel::Rebuild);
    connect(dataSet, &TDataSet::dataChanged, this, &TDataSetModel::Rebuild);
    connect(dataSet, &TDataSet::rowsAppended, this, &TDataSetModel::OnRowsAppended);
    connect(dataSet, &TDataSet::rowRemoved, this, &TDataSetModel::OnRowRemoved);
    connect(dataSet, &TDataSet::rowChanged, this, &TDataSetModel::OnRowChanged);
    connect(dataSet, &TDataSet::currentRowChanged, this, &TDataSetModel::OnCurrentRowChanged);
    connect(dataSet, &TDataSet::rowsLoaded, this, &TDataSetModel::OnRowsLoaded);
    connect(dataSet, &TDataSet::rowsShifted, this, &TDataSetModel::OnRowsShifted);
    connect(dataSet, &QObject::destroyed, this, [this] {
      beginResetModel();
      columns_.clear();
      rows_ = 0;
      currentRow_ = -1;
      endResetModel();
    });
  }
  Rebuild();
}

void TDataSetModel::Rebuild() {
  beginResetModel();
  columns_.clear();
  rows_ = 0;
  currentRow_ = -1;
  if (dataSet_ && dataSet_->Active()) {
    for (TField* f : dataSet_->FieldList())
      if (f->Visible()) columns_.append(f->Index());
    rows_ = dataSet_->RecordCount();
    currentRow_ = dataSet_->RecNo() - 1;
  }
  endResetModel();
  emit currentRowChanged(currentRow_);
}

void TDataSetModel::OnRowsAppended(int first, int last) {
  if (first != rows_) {  // out of step: start over from the dataset
    Rebuild();
    return;
  }
  beginInsertRows(QModelIndex(), first, last);
  rows_ = last + 1;
  endInsertRows();
}

void TDataSetModel::OnRowRemoved(int row) {
  if (row < 0 || row >= rows_) {
    Rebuild();
    return;
  }
  beginRemoveRows(QModelIndex(), row, row);
  --rows_;
  endRemoveRows();
}

void TDataSetModel::OnRowsShifted(int delta) {
  if (delta == 0) return;
  if (delta < 0 && -delta > rows_) {
    Rebuild();
    return;
  }
  // Rows asked for by a paint are the same rows at their new places.
  if (askedFirst_ >= 0) {
    askedFirst_ = qMax(0, askedFirst_ + delta);
    askedLast_ = qMax(0, askedLast_ + delta);
  }
  if (delta > 0) {
    beginInsertRows(QModelIndex(), 0, delta - 1);
    rows_ += delta;
    if (currentRow_ >= 0) currentRow_ += delta;
    endInsertRows();
  } else {
    beginRemoveRows(QModelIndex(), 0, -delta - 1);
    rows_ += delta;
    if (currentRow_ >= 0) currentRow_ = qMax(0, currentRow_ + delta);
    endRemoveRows();
  }
  emit rowsShifted(delta);
  // Out of step (rows came at the end meanwhile): start over from the dataset.
  if (dataSet_ && rows_ != dataSet_->RecordCount()) Rebuild();
}

void TDataSetModel::OnRowChanged(int row) {
  if (row >= 0 && row < rows_ && !columns_.isEmpty())
    emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
}

void TDataSetModel::OnRowsLoaded(int first, int last) {
  first = qMax(first, 0);
  last = qMin(last, rows_ - 1);
  if (first > last || columns_.isEmpty()) return;
  emit dataChanged(index(first, 0), index(last, int(columns_.size()) - 1));
}

bool TDataSetModel::RowAtHand(int row) const {
  return dataSet_ && dataSet_->Active() && dataSet_->RowAtHand(row);
}

void TDataSetModel::AskForRow(int row) const {
  // Rows far from those asked before belong to another screen: a scroll
  // bar dragged along asks for many, and only where it stops matters.
  const int reach = 2 * (dataSet_ ? dataSet_->BlockRows() : blockSize_);
  if (askedFirst_ < 0 || row < askedFirst_ - reach || row > askedLast_ + reach) {
    askedFirst_ = askedLast_ = row;
  } else {
    askedFirst_ = qMin(askedFirst_, row);
    askedLast_ = qMax(askedLast_, row);
  }
  if (!askTimer_.isActive()) askTimer_.start();
}

void TDataSetModel::LoadAskedRows() {
  if (askedFirst_ < 0 || !dataSet_ || !dataSet_->Active()) {
    askedFirst_ = askedLast_ = -1;
    return;
  }
  // Never while the database works for something else: ask again soon.
  if (TDatabaseWorker::Waiting() || dataSet_->ControlsDisabled()) {
    askTimer_.start(50);
    return;
  }
  const int first = askedFirst_;
  const int last = qMin(askedLast_, rows_ - 1);
  askedFirst_ = askedLast_ = -1;
  if (first <= last) dataSet_->LoadRows(first, last);
}

void TDataSetModel::OnCurrentRowChanged(int row) {
  if (row == currentRow_) return;
  const int old = currentRow_;
  currentRow_ = row;
  if (old >= 0 && old < rows_) emit headerDataChanged(Qt::Vertical, old, old);
  if (row >= 0 && row < rows_) emit headerDataChanged(Qt::Vertical, row, row);
  emit currentRowChanged(row);
}

TField* TDataSetModel::FieldOfColumn(int column) const {
  if (!dataSet_ || column < 0 || column >= columns_.size()) return nullptr;
  const int index = columns_[column];
  return index < dataSet_->FieldCount() ? dataSet_->Fields(index) : nullptr;
}

int TDataSetModel::ColumnOfField(const TField* field) const {
  if (!field) return -1;
  return int(columns_.indexOf(field->Index()));
}

int TDataSetModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int TDataSetModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(columns_.size());
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_) return QVariant();
  TField* field = FieldOfColumn(index.column());
  if (!field) return QVariant();
  if ((role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::EditRole) &&
      !dataSet_->RowAtHand(index.row())) {
    AskForRow(index.row());
    return QVariant();
  }
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
    // Large objects cannot be read in a cell; the grid names their kind.
    const QVariant value = field->ValueAt(index.row());
    const QString mark = LargeObjectMark(field->DataType(), value.isNull());
    return mark.isNull() ? ValueText(value, field->ValueContext()) : mark;
  }
  if (role == Qt::EditRole) return field->ValueAt(index.row());
  if (role == Qt::TextAlignmentRole) {
    switch (field->DataType()) {
      case ftSmallint:
      case ftInteger:
      case ftWord:
      case ftFloat:
      case ftCurrency:
      case ftBCD:
      case ftAutoInc:
      case ftLargeint:
        return int(Qt::AlignRight | Qt::AlignVCenter);
      default:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
  }
  return QVariant();
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::ToolTipRole) {
    // The label may be the person's own: the tip says where the column is from.
    TField* field = FieldOfColumn(section);
    if (!field) return QVariant();
    const QString origin = field->Origin().isEmpty() ? field->FieldName() : field->Origin();
    return QStringLiteral("%1\nfrom %2").arg(field->DisplayLabel(), origin);
  }
  if (role != Qt::DisplayRole) return QVariant();
  if (orientation == Qt::Horizontal) {
    TField* field = FieldOfColumn(section);
    return field ? QVariant(field->DisplayLabel()) : QVariant();
  }
  // The row indicator: a mark on the current row.
  return section == currentRow_ ? QVariant(QStringLiteral("\u25B6")) : QVariant(QString());
}

bool TDataSetModel::canFetchMore(const QModelIndex& parent) const {
  // Never while the database works: the view asks from paints and timers.
  return !parent.isValid() && dataSet_ && dataSet_->Active() && !dataSet_->AllRowsFetched() &&
         !TDatabaseWorker::Waiting();
}

void TDataSetModel::fetchMore(const QModelIndex& parent) {
  // The view asks from its paints and scrolls: a failed fetch is shown
  // here and the rows stay as they were.
  GuardEvent([&] {
    if (!canFetchMore(parent)) return;
    // Fetch up to the end of the next block, so that the rows the dataset
    // read while opening do not make every later block start off-grid.
    const int have = dataSet_->RecordCount();
    const int want = (have / blockSize_ + 1) * blockSize_ - have;
    if (dataSet_->ControlsDisabled()) return;  // the model resyncs when controls return
    dataSet_->LoadRows(have, have + want - 1);
  });
}

}  // namespace strandix
