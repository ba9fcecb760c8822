// TDataSet: rows of a forward-only cursor, kept as they are fetched, with a
// current row, fields made at each opening and notifications for the grid.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <vector>

#include "platform/data/Field.h"
#include "platform/engine/Cursor.h"

namespace strandix {

enum class TDataSetState { dsInactive, dsBrowse, dsEdit };

class TDataSet : public QObject {
  Q_OBJECT
 public:
  using TDataSetNotifyEvent = std::function<void(TDataSet* dataSet)>;

  explicit TDataSet(QObject* owner = nullptr);
  ~TDataSet() override;

  // Opening and closing.
  bool Active() const { return active_; }
  virtual void SetActive(bool active);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TDataSetState State() const;

  // Fields, in the cursor's column order.
  int FieldCount() const { return int(fields_.size()); }
  TField* Fields(int index) const;
  const QList<TField*>& FieldList() const { return fields_; }
  // First field of that name, compared without regard to case; nullptr when none.
  TField* FindField(const QString& fieldName) const;
  // As FindField; a missing field raises EDatabaseError naming it and the dataset.
  TField* FieldByName(const QString& fieldName) const;

  // Rows and the current row.
  void First();
  void Next();
  void Prior();
  // Fetches every remaining row and stands on the last.
  void Last();
  // Moves by distance rows (negative: backwards); returns how far it moved.
  int MoveBy(int distance);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const { return rows_.empty(); }
  // Position of the current row from 1; 0 on an empty or closed dataset.
  int RecNo() const { return current_ + 1; }
  // Moves to row recNo (from 1) among those fetched, fetching up to it if needed.
  void SetRecNo(int recNo);
  // Rows fetched so far (the cursor is forward-only: the total is known at its end).
  int RecordCount() const { return int(rows_.size()); }
  // Whether the cursor has handed over its last row.
  bool AllRowsFetched() const { return !cursor_; }
  // Fetches up to count more rows; returns how many came.
  int FetchRows(int count);
  qint64 CursorRowsFetched() const { return cursorRowsFetched_; }

  // Exact, case-sensitive search from the first row, fetching as needed; a
  // null equals a null. keyFields: names separated by ";". keyValues: one
  // value for one field, else a list in the same order. Moves to the row
  // found; returns false (and stays put) when none matches.
  bool Locate(const QString& keyFields, const QVariant& keyValues);

  // Nesting suspension of notifications to data-aware controls; the last
  // EnableControls sends one dataChanged.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }

  // Kept and handed back; no filtering is ever applied.
  QString Filter() const { return filter_; }
  void SetFilter(const QString& filter) { filter_ = filter; }
  bool Filtered() const { return filtered_; }
  void SetFiltered(bool filtered) { filtered_ = filtered; }

  // Editing of the current row (tables only).
  virtual void Edit();
  virtual void Post();
  virtual void Cancel();
  virtual void Delete();

  // Events: "assigned" means non-empty.
  TDataSetNotifyEvent OnBeforeOpen, OnAfterOpen, OnBeforeClose, OnAfterClose;
  TDataSetNotifyEvent OnBeforeDelete, OnAfterDelete, OnBeforeEdit, OnAfterEdit;
  TDataSetNotifyEvent OnBeforePost, OnAfterPost;

  // Values for fields and the grid.
  QVariant CurrentFieldValue(int fieldIndex) const;
  QVariant FieldValueAt(int row, int fieldIndex) const;
  void SetFieldValue(int fieldIndex, const QVariant& value);
  // Called by fields when their visibility, label or width changes.
  void FieldLayoutChanged();
  // How messages name this dataset: its object name, else what it reads.
  virtual QString DisplayName() const;
  // Raises "Cannot perform this operation on an open dataset" when open.
  void CheckInactive() const;

  // Triggers, overridable (a view keeps quiet while it refreshes).
  virtual void DoBeforeOpen();
  virtual void DoAfterOpen();
  virtual void DoBeforeClose();
  virtual void DoAfterClose();
  virtual void DoBeforeDelete();
  virtual void DoAfterDelete();

 signals:
  void opened();
  void closed();
  void rowsAppended(int first, int last);
  void rowRemoved(int row);
  void rowChanged(int row);
  void currentRowChanged(int row);
  void fieldsChanged();
  // Anything may have changed (sent once when controls are enabled again).
  void dataChanged();

 protected:
  // The cursor-opening step: asks CreateHandle for a cursor, makes the
  // fields and fetches the first row. A view overrides it.
  virtual void OpenCursor();
  virtual void CloseCursor();
  // The cursor of the opening; nullptr fails the opening with "Error creating
  // cursor handle".
  virtual std::unique_ptr<TCursor> CreateHandle() { return nullptr; }
  // Type code of result column i; TTable takes the catalogue's.
  virtual quint8 FieldTypeOf(int column, const TCursorColumn& c) const;
  // Driver name of the database the rows come from (empty when none).
  virtual QString DriverName() const { return QString(); }
  // Trailing result columns that make no field (a table's row identity).
  virtual int HiddenColumnCount() const { return 0; }
  virtual void InternalPost() {}
  virtual void InternalDelete() {}
  // Values of result column i of fetched row r (hidden columns included).
  const QVector<QVariant>& RowAt(int row) const { return rows_[size_t(row)]; }
  const QVector<QVariant>& EditBuffer() const { return editBuffer_; }
  const QVector<bool>& ModifiedFields() const { return modified_; }
  const QVector<TCursorColumn>& Columns() const { return columns_; }
  int CurrentIndex() const { return current_; }
  // After a successful post or delete: the buffer takes the change.
  void ReplaceCurrentRow(const QVector<QVariant>& values);
  void RemoveCurrentRow();
  void CheckActive() const;
  void CheckNotEmpty() const;
  // Closes the cursor at once, without triggers or notifications: for
  // destructors of subclasses whose connection goes before this part.
  void ReleaseCursor();

 private:
  bool FetchOne();
  void CreateFields();
  void DestroyFields();
  void MoveTo(int row);
  void FireEvent(const TDataSetNotifyEvent& event);
  bool Notifying() const { return disableCount_ == 0; }

  bool active_ = false;
  TDataSetState state_ = TDataSetState::dsInactive;
  std::unique_ptr<TCursor> cursor_;
  qint64 cursorRowsFetched_ = 0;
  QVector<TCursorColumn> columns_;
  QList<TField*> fields_;
  std::vector<QVector<QVariant>> rows_;
  int current_ = -1;
  bool eof_ = true;
  bool bof_ = true;
  int disableCount_ = 0;
  QString filter_;
  bool filtered_ = false;
  QVector<QVariant> editBuffer_;
  QVector<bool> modified_;
};

}  // namespace strandix
