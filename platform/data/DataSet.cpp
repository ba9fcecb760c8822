/*
 * Runs the life of a dataset: opening and closing with their triggers, field objects made from the
 * cursor's result columns, value reads through the row cache, and an edit buffer for the current
 * row. SetActive calls the before trigger, then OpenCursor (ForgetRowOrder, CreateHandle, columns,
 * fields, StartRows), then sets state and signals; closing resets all row state. Edit copies the
 * current row into editBuffer_ with a modified flag per value; Post hands it to InternalPost,
 * Cancel drops it. Signals go out only while DisableControls has no unmatched call.
 */
#include "platform/data/DataSet.h"

#include "platform/engine/EngineErrors.h"
#include "platform/seam/ShowException.h"

namespace strandix {

TDataSet::TDataSet(QObject* owner) : QObject(owner) {
  // Single-shot, so a count that arrives is applied once, later, by ApplyArrivedPosition.
  applyPosition_.setSingleShot(true);
  connect(&applyPosition_, &QTimer::timeout, this, Guarded([this] { ApplyArrivedPosition(); }));
}

TDataSet::~TDataSet() {
  // No triggers from a dataset being destroyed: its subclass part is gone.
  ReleaseCursor();
}

void TDataSet::ReleaseCursor() {
  // The range cursor closes before the main cursor; fields and row state stay as they are, and no
  // trigger fires.
  CloseRange();
  if (cursor_) {
    cursor_->close();
    cursor_.reset();
  }
}

// A closed dataset always reports inactive, whatever state_ still holds.
TDataSetState TDataSet::State() const { return active_ ? state_ : TDataSetState::dsInactive; }

void TDataSet::SetActive(bool active) {
  // Setting the same state again fires no trigger.
  if (active == active_) return;
  if (active) {
    DoBeforeOpen();
    try {
      OpenCursor();
    } catch (...) {
      // A failed opening clears what it partly built and rethrows; active_ stays false and no
      // after-open trigger fires.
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
  // The last opening's row order is dropped before CreateHandle, which sets it again when this
  // opening has one.
  ForgetRowOrder();
  cursor_ = CreateHandle();
  if (!cursor_) throw EDatabaseError(QStringLiteral("Error creating cursor handle"));
  columns_ = cursor_->columns();
  // Fields are built from columns_, so the columns must be taken first.
  CreateFields();
  StartRows();
}

void TDataSet::CloseCursor() {
  CloseRange();
  if (cursor_) {
    cursor_->close();
    cursor_.reset();
  }
  DestroyFields();
  columns_.clear();
  ForgetPosition();
  cache_.Clear();
  orderValues_.clear();
  orderColumns_.clear();
  // A closed dataset looks empty and fully read; current_ -1 makes RecNo 0.
  known_ = 0;
  endKnown_ = true;
  cursorRow_ = 0;
  editBuffer_.clear();
  modified_.clear();
  current_ = -1;
  eof_ = bof_ = true;
}

void TDataSet::CreateFields() {
  DestroyFields();
  const QString driver = DriverName();
  // Trailing hidden columns make no field: 5 columns with 1 hidden give fields 0 to 3.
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
  // fields_ is emptied before the fields are deleted, so it never holds a deleted field.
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
  // Tests only the rows known so far (known_).
  if (known_ == 0)
    throw EDatabaseError(
        QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(DisplayName()));
}

void TDataSet::DisableControls() { ++disableCount_; }

void TDataSet::EnableControls() {
  // Extra calls at zero are ignored; two disables and two enables send a single dataChanged.
  if (disableCount_ == 0) return;
  if (--disableCount_ == 0) emit dataChanged();
}

void TDataSet::FieldLayoutChanged() {
  if (active_ && Notifying()) emit fieldsChanged();
}

QVariant TDataSet::CurrentFieldValue(int fieldIndex) const {
  if (fieldIndex < 0 || fieldIndex >= fields_.size()) return QVariant();
  // While editing, the buffer's value wins; an index past the buffer falls back to the cache.
  if (state_ == TDataSetState::dsEdit && fieldIndex < editBuffer_.size())
    return NormaliseValue(editBuffer_[fieldIndex], fields_[fieldIndex]->ValueContext());
  // The current row's block is pinned: it is always held.
  if (current_ < 0) return QVariant();
  return NormaliseValue(cache_.Value(current_, fieldIndex), fields_[fieldIndex]->ValueContext());
}

QVariant TDataSet::FieldValueAt(int row, int fieldIndex) {
  if (row < 0 || row >= known_ || fieldIndex < 0 || fieldIndex >= fields_.size()) return QVariant();
  // May fetch the row's block from the database, which is why this is not const.
  if (!LoadRow(row)) return QVariant();
  return NormaliseValue(cache_.Value(row, fieldIndex), fields_[fieldIndex]->ValueContext());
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
  // Editing again keeps the edits already made rather than copying the row anew.
  if (state_ == TDataSetState::dsEdit) return;
  CheckNotEmpty();
  FireEvent(OnBeforeEdit);
  // RowAt includes hidden columns, so the buffer covers the row's identity too.
  editBuffer_ = RowAt(current_);
  modified_ = QVector<bool>(editBuffer_.size(), false);
  state_ = TDataSetState::dsEdit;
  FireEvent(OnAfterEdit);
}

void TDataSet::Post() {
  if (State() != TDataSetState::dsEdit) return;
  FireEvent(OnBeforePost);
  // If InternalPost throws, the dataset stays in edit with its buffer kept.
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
  // Pending edits are dropped, without triggers, before the row is deleted.
  Cancel();
  DoBeforeDelete();
  InternalDelete();
  DoAfterDelete();
}

void TDataSet::FireEvent(const TDataSetNotifyEvent& event) {
  // An empty std::function counts as unassigned and is skipped.
  if (event) event(this);
}

void TDataSet::DoBeforeOpen() { FireEvent(OnBeforeOpen); }
void TDataSet::DoAfterOpen() { FireEvent(OnAfterOpen); }
void TDataSet::DoBeforeClose() { FireEvent(OnBeforeClose); }
void TDataSet::DoAfterClose() { FireEvent(OnAfterClose); }
void TDataSet::DoBeforeDelete() { FireEvent(OnBeforeDelete); }
void TDataSet::DoAfterDelete() { FireEvent(OnAfterDelete); }

}  // namespace strandix
