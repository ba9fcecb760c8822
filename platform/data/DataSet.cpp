#include "platform/data/DataSet.h"

#include <limits>

#include "platform/engine/EngineErrors.h"

namespace strandix {

namespace {
constexpr int kLocateBlock = 256;
}  // namespace

TDataSet::TDataSet(QObject* owner) : QObject(owner) {}

TDataSet::~TDataSet() {
  // No triggers from a dataset being destroyed: its subclass part is gone.
  ReleaseCursor();
}

void TDataSet::ReleaseCursor() {
  if (cursor_) {
    cursor_->close();
    cursor_.reset();
  }
}

TDataSetState TDataSet::State() const { return active_ ? state_ : TDataSetState::dsInactive; }

void TDataSet::SetActive(bool active) {
  if (active == active_) return;
  if (active) {
    DoBeforeOpen();
    try {
      OpenCursor();
    } catch (...) {
      CloseCursor();
      throw;
    }
    active_ = true;
    state_ = TDataSetState::dsBrowse;
    if (Notifying()) emit opened();
    DoAfterOpen();
  } else {
    DoBeforeClose();
    CloseCursor();
    active_ = false;
    state_ = TDataSetState::dsInactive;
    if (Notifying()) emit closed();
    DoAfterClose();
  }
}

void TDataSet::OpenCursor() {
  cursor_ = CreateHandle();
  if (!cursor_) throw EDatabaseError(QStringLiteral("Error creating cursor handle"));
  columns_ = cursor_->columns();
  cursorRowsFetched_ = 0;
  CreateFields();
  rows_.clear();
  FetchOne();
  current_ = rows_.empty() ? -1 : 0;
  bof_ = true;
  eof_ = rows_.empty();
}

void TDataSet::CloseCursor() {
  if (cursor_) {
    cursor_->close();
    cursor_.reset();
  }
  DestroyFields();
  columns_.clear();
  rows_.clear();
  rows_.shrink_to_fit();
  editBuffer_.clear();
  modified_.clear();
  current_ = -1;
  eof_ = bof_ = true;
}

void TDataSet::CreateFields() {
  DestroyFields();
  const QString driver = DriverName();
  const int count = int(columns_.size()) - HiddenColumnCount();
  for (int i = 0; i < count; ++i) {
    const TCursorColumn& c = columns_[i];
    auto* field = new TField(this, i, c.name, FieldTypeOf(i, c));
    field->SetNativeType(c.nativeType);
    field->SetDriver(driver);
    fields_.append(field);
  }
}

void TDataSet::DestroyFields() {
  QList<TField*> old;
  old.swap(fields_);
  qDeleteAll(old);
}

quint8 TDataSet::FieldTypeOf(int, const TCursorColumn& c) const {
  return DataTypeOfColumn(c.type, c.nativeType, DriverName());
}

TField* TDataSet::Fields(int index) const {
  if (index < 0 || index >= fields_.size())
    throw EDatabaseError(
        QStringLiteral("%1: List index out of bounds (%2)").arg(DisplayName()).arg(index));
  return fields_[index];
}

TField* TDataSet::FindField(const QString& fieldName) const {
  for (TField* f : fields_)
    if (f->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0) return f;
  return nullptr;
}

TField* TDataSet::FieldByName(const QString& fieldName) const {
  if (TField* f = FindField(fieldName)) return f;
  throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(DisplayName(), fieldName));
}

QString TDataSet::DisplayName() const {
  return objectName().isEmpty() ? QStringLiteral("Dataset") : objectName();
}

void TDataSet::CheckInactive() const {
  if (active_)
    throw EDatabaseError(
        QStringLiteral("%1: Cannot perform this operation on an open dataset").arg(DisplayName()));
}

void TDataSet::CheckActive() const {
  if (!active_)
    throw EDatabaseError(
        QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(DisplayName()));
}

void TDataSet::CheckNotEmpty() const {
  if (rows_.empty())
    throw EDatabaseError(
        QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(DisplayName()));
}

bool TDataSet::FetchOne() { return FetchRows(1) == 1; }

int TDataSet::FetchRows(int count) {
  if (!cursor_ || count <= 0) return 0;
  const int first = int(rows_.size());
  QVector<QVariant> row;
  int got = 0;
  cursor_->expect(count);
  while (got < count) {
    if (!cursor_->fetch(row)) {
      cursorRowsFetched_ = cursor_->rowsFetched();
      cursor_->close();
      cursor_.reset();
      break;
    }
    rows_.push_back(row);
    ++got;
  }
  if (cursor_) cursorRowsFetched_ = cursor_->rowsFetched();
  if (got > 0 && active_ && Notifying()) emit rowsAppended(first, first + got - 1);
  return got;
}

void TDataSet::MoveTo(int row) {
  if (row == current_) return;
  current_ = row;
  if (Notifying()) emit currentRowChanged(row);
}

void TDataSet::First() {
  CheckActive();
  bof_ = true;
  eof_ = rows_.empty();
  MoveTo(rows_.empty() ? -1 : 0);
}

void TDataSet::Next() {
  CheckActive();
  if (rows_.empty()) {
    eof_ = true;
    return;
  }
  if (current_ + 1 < int(rows_.size()) || FetchOne()) {
    bof_ = false;
    eof_ = false;
    MoveTo(current_ + 1);
  } else {
    eof_ = true;
  }
}

void TDataSet::Prior() {
  CheckActive();
  if (current_ > 0) {
    eof_ = false;
    bof_ = false;
    MoveTo(current_ - 1);
  } else {
    bof_ = true;
  }
}

void TDataSet::Last() {
  CheckActive();
  // One request for the rest: a cursor that waits for its rows elsewhere
  // fetches them in one go, which one Cancel can stop.
  FetchRows(std::numeric_limits<int>::max());
  bof_ = false;
  eof_ = true;
  MoveTo(int(rows_.size()) - 1);
}

int TDataSet::MoveBy(int distance) {
  CheckActive();
  int moved = 0;
  while (distance > 0 && !eof_) {
    const int before = current_;
    Next();
    if (current_ != before) {
      ++moved;
      --distance;
    }
  }
  while (distance < 0 && !bof_) {
    const int before = current_;
    Prior();
    if (current_ != before) {
      --moved;
      ++distance;
    }
  }
  return moved;
}

void TDataSet::SetRecNo(int recNo) {
  CheckActive();
  const int row = recNo - 1;
  while (row >= int(rows_.size()) && FetchOne()) {
  }
  if (row < 0 || row >= int(rows_.size())) return;
  bof_ = row == 0;
  eof_ = false;
  MoveTo(row);
}

bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValues) {
  CheckActive();
  const QStringList names = keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  if (names.isEmpty()) return false;
  QList<int> indexes;
  for (const QString& name : names) indexes.append(FieldByName(name.trimmed())->Index());
  QVariantList values;
  if (names.size() == 1 && keyValues.metaType().id() != QMetaType::QVariantList)
    values.append(keyValues);
  else
    values = keyValues.toList();
  if (values.size() != names.size())
    throw EDatabaseError(QStringLiteral("%1: %2 values given to locate %3 fields (%4)")
                             .arg(DisplayName())
                             .arg(values.size())
                             .arg(names.size())
                             .arg(keyFields));
  for (int row = 0;; ++row) {
    // Blocks, not single rows: a grid on the dataset then grows a block at a time.
    if (row >= int(rows_.size()) && FetchRows(kLocateBlock) == 0) return false;
    bool match = true;
    for (int k = 0; k < indexes.size() && match; ++k)
      match = ValuesEqual(FieldValueAt(row, indexes[k]), values[k]);
    if (match) {
      bof_ = row == 0;
      eof_ = false;
      MoveTo(row);
      return true;
    }
  }
}

void TDataSet::DisableControls() { ++disableCount_; }

void TDataSet::EnableControls() {
  if (disableCount_ == 0) return;
  if (--disableCount_ == 0) emit dataChanged();
}

void TDataSet::FieldLayoutChanged() {
  if (active_ && Notifying()) emit fieldsChanged();
}

QVariant TDataSet::CurrentFieldValue(int fieldIndex) const {
  if (state_ == TDataSetState::dsEdit && fieldIndex < editBuffer_.size())
    return NormaliseValue(editBuffer_[fieldIndex], fields_[fieldIndex]->ValueContext());
  if (current_ < 0) return QVariant();
  return FieldValueAt(current_, fieldIndex);
}

QVariant TDataSet::FieldValueAt(int row, int fieldIndex) const {
  if (row < 0 || row >= int(rows_.size()) || fieldIndex < 0 || fieldIndex >= fields_.size())
    return QVariant();
  const QVector<QVariant>& values = rows_[size_t(row)];
  if (fieldIndex >= values.size()) return QVariant();
  return NormaliseValue(values[fieldIndex], fields_[fieldIndex]->ValueContext());
}

void TDataSet::SetFieldValue(int fieldIndex, const QVariant& value) {
  if (State() != TDataSetState::dsEdit)
    throw EDatabaseError(
        QStringLiteral("%1: Dataset not in edit or insert mode").arg(DisplayName()));
  editBuffer_[fieldIndex] = value;
  modified_[fieldIndex] = true;
}

void TDataSet::Edit() {
  CheckActive();
  if (state_ == TDataSetState::dsEdit) return;
  CheckNotEmpty();
  FireEvent(OnBeforeEdit);
  editBuffer_ = rows_[size_t(current_)];
  modified_ = QVector<bool>(editBuffer_.size(), false);
  state_ = TDataSetState::dsEdit;
  FireEvent(OnAfterEdit);
}

void TDataSet::Post() {
  if (State() != TDataSetState::dsEdit) return;
  FireEvent(OnBeforePost);
  InternalPost();
  state_ = TDataSetState::dsBrowse;
  editBuffer_.clear();
  modified_.clear();
  FireEvent(OnAfterPost);
}

void TDataSet::Cancel() {
  if (State() != TDataSetState::dsEdit) return;
  state_ = TDataSetState::dsBrowse;
  editBuffer_.clear();
  modified_.clear();
}

void TDataSet::Delete() {
  CheckActive();
  CheckNotEmpty();
  Cancel();
  DoBeforeDelete();
  InternalDelete();
  DoAfterDelete();
}

void TDataSet::ReplaceCurrentRow(const QVector<QVariant>& values) {
  rows_[size_t(current_)] = values;
  if (Notifying()) emit rowChanged(current_);
}

void TDataSet::RemoveCurrentRow() {
  const int row = current_;
  rows_.erase(rows_.begin() + row);
  if (Notifying()) emit rowRemoved(row);
  // Stand on the row that followed, or on the one before the last.
  if (row >= int(rows_.size()) && !FetchOne()) {
    current_ = int(rows_.size()) - 1;
    eof_ = rows_.empty();
  } else {
    current_ = row;
  }
  bof_ = current_ <= 0;
  if (Notifying()) emit currentRowChanged(current_);
}

void TDataSet::FireEvent(const TDataSetNotifyEvent& event) {
  if (event) event(this);
}

void TDataSet::DoBeforeOpen() { FireEvent(OnBeforeOpen); }
void TDataSet::DoAfterOpen() { FireEvent(OnAfterOpen); }
void TDataSet::DoBeforeClose() { FireEvent(OnBeforeClose); }
void TDataSet::DoAfterClose() { FireEvent(OnAfterClose); }
void TDataSet::DoBeforeDelete() { FireEvent(OnBeforeDelete); }
void TDataSet::DoAfterDelete() { FireEvent(OnAfterDelete); }

}  // namespace strandix
