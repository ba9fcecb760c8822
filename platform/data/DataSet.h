// TDataSet: the rows of a statement with a current row, fields made at each
// opening and notifications for the grid. Rows are read forwards from a
// cursor as they are wanted and held compactly in blocks (TRowCache). A
// dataset whose rows can be fetched again by position (a statement in a
// total order, TPagedStatement) holds only a window of them and fetches
// the others again when they are wanted, its last row included, without
// reading those before it; any other dataset keeps every row it fetched.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVector>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/data/Field.h"
#include "platform/data/RowCache.h"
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
  // Stands on the last row. A dataset that can fetch rows again counts its
  // rows and reads the last ones in the reversed order; any other fetches
  // every remaining row.
  void Last();
  // Moves by distance rows (negative: backwards); returns how far it moved.
  int MoveBy(int distance);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const { return known_ == 0; }
  // Position of the current row from 1; 0 on an empty or closed dataset.
  // While PositionKnown is false, counted from the first row at hand.
  int RecNo() const { return current_ + 1; }
  // Moves to row recNo (from 1), fetching what it needs; stays put when
  // there is no such row. While PositionKnown is false, recNo counts from
  // the first row at hand, as RecNo does (a grid's rows do too).
  void SetRecNo(int recNo);
  // The rows known to be there: the total once it is known, else the rows
  // read so far from the first (from the first row at hand while
  // PositionKnown is false).
  int RecordCount() const { return known_; }
  // Whether no rows follow the last of RecordCount: the cursor handed over
  // its last row, or the rows were counted. RecordCount is then the total
  // once PositionKnown is true too.
  bool AllRowsFetched() const { return endKnown_; }
  // Reads up to count more rows forwards; returns how many came.
  int FetchRows(int count);
  qint64 CursorRowsFetched() const { return cursorRowsFetched_; }

  // The total counted elsewhere (a count in the background): RecordCount
  // and the grid grow to it, and rows not fetched yet are fetched when
  // wanted. A forward read that ends elsewhere corrects it.
  void SetKnownRecordCount(qint64 total);
  // The total, once it is known and positions count from the first row.
  std::optional<qint64> KnownRecordCount() const;

  // Whether a row found by its key (Locate, Refresh) is stood on before its
  // place among the rows is known. The rows around it are then read by
  // seeks at once, and the rows before it are counted in the background:
  // until that count arrives (PositionKnown false) positions count from the
  // first row at hand, RecNo included, and the first of them is no Bof.
  // The count moves every position by the same amount (rowsShifted), the
  // same row staying current; a total counted meanwhile waits for it.
  // First, Last, Prior on the first row at hand, a Locate that reads the
  // rows from the first and SetRowSeek(false) count in place first, as
  // does every such move after a background count failed (positionFailed).
  // Off by default; needs a window of rows and seeks.
  bool PositionInBackground() const { return positionInBackground_; }
  void SetPositionInBackground(bool on) { positionInBackground_ = on; }
  bool PositionKnown() const { return positionKnown_; }
  // The place is not known and a count of the rows before is under way
  // (false once that count failed: a move that needs the place counts it).
  bool PositionBeingCounted() const { return !positionKnown_ && anchorRow_ >= 0; }
  // The row window: rows are held in blocks of BlockRows rows, and a
  // dataset that can fetch rows again holds about WindowRows of them
  // (at least three blocks). Set before opening.
  static constexpr int kDefaultBlockRows = 500;
  static constexpr int kDefaultWindowRows = 50000;
  int BlockRows() const { return blockRows_; }
  void SetBlockRows(int rows);
  int WindowRows() const { return windowRows_; }
  void SetWindowRows(int rows);
  // Whether this opening holds a bounded window of rows. False when the
  // rows cannot be fetched again as they were (no total order, such as a
  // statement edited by hand): then every row fetched is kept.
  bool RowsBounded() const { return active_ && cache_.Bounded(); }
  // Whether rows let go are found again by the values of their order (a
  // seek from the nearest row whose values are known), where the opening
  // allows it; else, and when off, by their position alone. On by default;
  // off for measurements beside it.
  bool RowSeek() const { return rowSeek_; }
  void SetRowSeek(bool on);
  // Statements that fetched rows by a seek since the opening (for checks
  // and measurements).
  int RowSeeks() const { return rowSeeks_; }
  // Whether a row is held now, so that reading it costs no database work.
  bool RowAtHand(int row) const { return cache_.Has(row); }
  // Fetches what rows first to last need (a grid asking for a screen);
  // false when a row of them is not there.
  bool LoadRows(int first, int last);
  const TRowCache& RowCache() const { return cache_; }

  // Runs the statement again; fields and their settings stay. A dataset
  // whose rows have a key finds its record again by the key's values,
  // wherever it stands now; when the record is gone it stands on the first
  // row and RecordLost says so. Any other stands on the same row position
  // (the last row when there are fewer now).
  virtual void Refresh();
  // The last Refresh did not find its record again.
  bool RecordLost() const { return recordLost_; }

  // Exact, case-sensitive search, fetching as needed; a null equals a null.
  // keyFields: names separated by ";". keyValues: one value for one field,
  // else a list in the same order. Moves to the row found; returns false
  // (and stays put) when none matches. A dataset with a window asks the
  // database for the row when the fields hold the rows' key (its values
  // found, then its position counted); else it reads its rows again from
  // the first in one statement and keeps only the row found.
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

  // Values for fields and the grid. FieldValueAt fetches the row when it is
  // not held (a grid asks RowAtHand first, so that a paint never waits).
  QVariant CurrentFieldValue(int fieldIndex) const;
  QVariant FieldValueAt(int row, int fieldIndex);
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
  // Rows became known at the end (read, or counted elsewhere).
  void rowsAppended(int first, int last);
  // Rows already known were fetched (again) and can be shown.
  void rowsLoaded(int first, int last);
  void rowRemoved(int row);
  void rowChanged(int row);
  void currentRowChanged(int row);
  void fieldsChanged();
  // Anything may have changed (sent once when controls are enabled again).
  void dataChanged();
  // Every position moved by delta rows: the place of the rows at hand
  // became known (see PositionInBackground). The rows are the same rows.
  void rowsShifted(int delta);
  // The background count of the rows before the current row failed;
  // message names the dataset and what the server said.
  void positionFailed(const QString& message);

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
  // Rows fetched again by position: a cursor on rows rows from position
  // offset of the opening's order, or of its reversed order. nullptr when
  // this opening cannot (then every row fetched is kept).
  virtual std::unique_ptr<TCursor> OpenRowRange(bool reversed, qint64 offset, qint64 rows);
  virtual bool CanFetchRowRanges() const { return false; }
  // Called before each CreateHandle: the order of the last opening no
  // longer holds until CreateHandle says so again.
  virtual void ForgetRowOrder() {}
  // The number of rows of this opening counted by the database; none when
  // it cannot tell without reading them.
  virtual std::optional<qint64> CountRows() { return std::nullopt; }
  // Rows found by the values of their order (a seek). OrderColumns: the
  // result columns holding the order's values, first term first; empty
  // when this opening cannot seek. KeyColumns: those of them that single
  // out a row (its key).
  virtual QList<int> OrderColumns() const { return {}; }
  virtual QList<int> KeyColumns() const { return {}; }
  // rows rows of the order (or of the reversed order) from the row whose
  // order values are orderValues on, the first skip of them left out;
  // nullptr when these values cannot be sought exactly.
  virtual std::unique_ptr<TCursor> OpenRowSeek(bool reversed, const QVector<QVariant>& orderValues,
                                               qint64 skip, qint64 rows);
  // The order values of the row skip rows after the row whose order values
  // are from (after the first row when from is empty), in the order or
  // reversed, read without the rest of the row; none when it cannot.
  virtual std::optional<QVector<QVariant>> OrderValuesAt(bool reversed,
                                                         const QVector<QVariant>& from,
                                                         qint64 skip);
  // The number of rows before the row whose order values are orderValues.
  virtual std::optional<qint64> CountRowsBefore(const QVector<QVariant>& orderValues);
  // The rows whose key holds keyValues, in the order; nullptr when they
  // cannot be asked for.
  virtual std::unique_ptr<TCursor> OpenKeyLookup(const QVector<QVariant>& keyValues);
  // Starts counting the rows before the row whose order values are
  // orderValues elsewhere, without waiting; false when it cannot. The
  // number comes to RowsBeforeCounted, a failure to RowsBeforeCountFailed;
  // a new start or a cancel drops what the last one would report.
  virtual bool StartCountingRowsBefore(const QVector<QVariant>& orderValues);
  virtual void CancelCountingRowsBefore() {}
  void RowsBeforeCounted(qint64 rows);
  void RowsBeforeCountFailed(const QString& message);
  // Values of result column i of row r (hidden columns included), fetched
  // when not held.
  QVector<QVariant> RowAt(int row);
  const QVector<QVariant>& EditBuffer() const { return editBuffer_; }
  const QVector<bool>& ModifiedFields() const { return modified_; }
  const QVector<TCursorColumn>& Columns() const { return columns_; }
  int CurrentIndex() const { return current_; }
  // After a successful post or delete: the buffer takes the change.
  void ReplaceCurrentRow(const QVector<QVariant>& values);
  // A value the database took by a statement of its own (a memo saved from
  // its window): column becomes value in every row held whose values in
  // the columns of same are those given, so the grid shows what the
  // database holds. Rows not held bring the new value when fetched.
  void ReplaceHeldValues(const QList<std::pair<int, QVariant>>& same, int column,
                         const QVariant& value);
  void RemoveCurrentRow();
  void CheckActive() const;
  void CheckNotEmpty() const;
  // Closes the cursor at once, without triggers or notifications: for
  // destructors of subclasses whose connection goes before this part.
  void ReleaseCursor();

 private:
  // Sets the rows up for a new cursor and reads the first row.
  void StartRows();
  bool FetchOne();
  // Makes row held: reads forwards to it, or fetches its block by position.
  bool LoadRow(int row);
  // Fetches rows first to end; the statement may go on to further rows
  // for the next fetch, unless these alone are wanted.
  bool FetchRange(int first, int end, bool theseAlone = false);
  void CloseRange();
  void EndAt(int total);
  bool LocateByScan(const QList<int>& indexes, const QVariantList& values);
  // The cursor a fetch of rows first to end starts: reading on from the
  // nearest row whose order values are known, or by position from either
  // end, whichever passes over the fewest rows.
  bool OpenRangeFor(int first, int end, bool theseAlone = false);
  bool OpenRangeByPosition(int first, int end, int span);
  // Keeps the order values of row (values: the row's columns) for later seeks.
  void NoteOrderValues(int row, const QVector<QVariant>& values);
  QVector<QVariant> OrderValuesOf(const QVector<QVariant>& values) const;
  enum class TFound { Found, Missing, Unknown };
  // Finds the row whose key holds keyValues and matching the other
  // conditions (matches), fetches its block and returns its position.
  // Missing: the database holds no such row; Unknown: it could not be asked.
  TFound FindByKey(const QVector<QVariant>& keyValues,
                   const std::function<bool(const QVector<QVariant>&)>& matches, int* position);
  std::optional<bool> LocateByKey(const QList<int>& indexes, const QVariantList& values);
  // Reads the rows around the row found by its key (order: its order
  // values) by seeks, in place of every row held, and returns where it
  // stands; its place among all the rows is counted in the background.
  // Nothing when it cannot (then its place is counted first).
  std::optional<int> StandOnFoundRow(const QVector<QVariant>& order,
                                     const std::function<bool(const QVector<QVariant>&)>& matches);
  // Positions count from the first row again: the count that arrived is
  // applied, or the rows before the current row are counted in place.
  void SettlePosition();
  // Applies a count that arrived, once the dataset is not in the middle of
  // other work.
  void ApplyArrivedPosition();
  void ShiftPositions(int delta);
  void ForgetPosition();
  void CreateFields();
  void DestroyFields();
  void MoveTo(int row);
  void FireEvent(const TDataSetNotifyEvent& event);
  bool Notifying() const { return disableCount_ == 0; }

  bool active_ = false;
  TDataSetState state_ = TDataSetState::dsInactive;
  std::unique_ptr<TCursor> cursor_;
  // The last statement that fetched rows by position, left open so that
  // the next block in the same direction continues it instead of skipping
  // rows again: a person scrolling up or down reads on.
  struct TRangeCursor {
    std::unique_ptr<TCursor> cursor;
    bool reversed = false;
    int next = 0;       // position of the row it hands over next
    int remaining = 0;  // rows it may still hand over (its LIMIT)
  } range_;
  // Order values of rows met (the first and last of each block), by
  // position: where seeks start from.
  std::map<int, QVector<QVariant>> orderValues_;
  QList<int> orderColumns_;  // of this opening; empty when it cannot seek
  bool rowSeek_ = true;
  bool positionInBackground_ = false;
  // False while positions count from the first row at hand.
  bool positionKnown_ = true;
  // The row whose rows before are being counted, and their number once
  // it arrived.
  int anchorRow_ = -1;
  std::optional<qint64> rowsBeforeAnchor_;
  // A total that arrived while positions were not known.
  std::optional<qint64> arrivedTotal_;
  QTimer applyPosition_;
  int rowSeeks_ = 0;
  bool recordLost_ = false;
  qint64 cursorRowsFetched_ = 0;
  int cursorRow_ = 0;  // position of the forward cursor's next row
  QVector<TCursorColumn> columns_;
  QList<TField*> fields_;
  TRowCache cache_;
  int known_ = 0;
  bool endKnown_ = true;
  int blockRows_ = kDefaultBlockRows;
  int windowRows_ = kDefaultWindowRows;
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
