// TDBDataSet: a dataset bound to a database, found by DatabaseName in the
// session (without regard to case) or given directly.
#pragma once

#include <QPointer>

#include "platform/data/DataSet.h"
#include "platform/data/PagedStatement.h"
#include "platform/engine/Database.h"

namespace strandix {

class TRowCounter;

class TDBDataSet : public TDataSet {
  Q_OBJECT
 public:
  explicit TDBDataSet(QObject* owner = nullptr);
  ~TDBDataSet() override;

  QString DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const QString& name);
  // A database given directly wins over DatabaseName.
  void SetDatabase(TDatabase* database);
  // The database the rows come from, connected; raises EDatabaseError when
  // DatabaseName names no open database and no alias.
  TDatabase* Database();

 protected:
  QString DriverName() const override;
  void ForgetRowOrder() override { paged_ = TPagedStatement(); }
  // Set by CreateHandle when the opening's rows come in a total order:
  // then only a window of them is held (see TDataSet).
  void SetPagedStatement(const TPagedStatement& statement) { paged_ = statement; }
  const TPagedStatement& PagedStatement() const { return paged_; }
  bool CanFetchRowRanges() const override { return paged_.IsValid(); }
  // What the busy indicator calls the rows while they are fetched or
  // counted: the dataset's name unless a subclass knows better.
  virtual QString RowsCaption() const { return DisplayName(); }
  std::unique_ptr<TCursor> OpenRowRange(bool reversed, qint64 offset, qint64 rows) override;
  std::optional<qint64> CountRows() override;
  QList<int> OrderColumns() const override;
  QList<int> KeyColumns() const override;
  std::unique_ptr<TCursor> OpenRowSeek(bool reversed, const QVector<QVariant>& orderValues,
                                       qint64 skip, qint64 rows) override;
  std::optional<qint64> CountRowsBefore(const QVector<QVariant>& orderValues) override;
  std::optional<QVector<QVariant>> OrderValuesAt(bool reversed, const QVector<QVariant>& from,
                                                 qint64 skip) override;
  std::unique_ptr<TCursor> OpenKeyLookup(const QVector<QVariant>& keyValues) override;
  // On a connection of its own (TRowCounter), so that the rows' fetches
  // meanwhile do not wait for it.
  bool StartCountingRowsBefore(const QVector<QVariant>& orderValues) override;
  void CancelCountingRowsBefore() override;

 private:
  // The result column of each term: the one the statement names, else the
  // one the term's expression names (without regard to case or quotes);
  // nothing when a term has none.
  std::optional<QList<int>> TermColumns(const QList<TOrderTerm>& terms) const;
  // The marker of each value of terms (SeekMarker); nothing when a value
  // cannot be sought exactly.
  // fromKeyRow: a value of the order's terms that cannot be bound is read
  // from the row of the key the values hold (RowValueSQL).
  std::optional<TMarkers> Markers(const QList<TOrderTerm>& terms, const QVector<QVariant>& values,
                                  bool fromKeyRow = false);
  TEngineKind Engine();
  // The number a count statement gives; nothing when it gives none. doing
  // says what it is for in the busy indicator; finding a row when empty.
  std::optional<qint64> CountOf(const TBoundSQL& sql, const QString& doing = {});
  // The counts whose sum is the number of rows before the row of
  // orderValues: one, or two where the seek splits at the NULLs of the
  // first term (each an index range); none when the rows cannot be counted.
  std::optional<QList<TBoundSQL>> RowsBeforeCounts(const QVector<QVariant>& orderValues);
  // A seek that SeekSplitsAtNulls says to read in two parts, as one cursor:
  // rows rows from orderValues on, skip left out; with keysOnly, the order's
  // values of the one row skip rows on (keysSql).
  std::unique_ptr<TCursor> OpenSplitSeek(bool reversed, const QVector<QVariant>& orderValues,
                                         const TMarkers& markers, qint64 skip, qint64 rows,
                                         bool keysOnly);

  QString databaseName_;
  QPointer<TDatabase> database_;
  TPagedStatement paged_;
  // Made for an alias named by DatabaseName that no open database carries.
  std::unique_ptr<TDatabase> ownDatabase_;
  // Counts the rows before a row found by its key; made when first needed.
  TRowCounter* positionCounter_ = nullptr;
};

}  // namespace strandix
