// Standing on a row found by its key before its place is known: the rows
// around it come from two seeks (as cheap as one screen), and counting the
// rows before it, which costs as much as reading them, runs elsewhere.
// Until that count arrives positions count from the first row at hand;
// then every position moves by the same amount.
#include <limits>

#include "platform/data/DataSet.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/Worker.h"

namespace strandix {

namespace {
// How soon a count that arrived while the dataset was busy is tried again.
constexpr int kApplyAgainMs = 20;
// Rows read on either side of a row stood on (a few screens; a block at
// most): the rest come as the grid asks for them.
constexpr int kAroundRows = 100;
}  // namespace

bool TDataSet::StartCountingRowsBefore(const QVector<QVariant>&) { return false; }

void TDataSet::SetRowSeek(bool on) {
  // Without seeks, rows are found by their positions from the first.
  if (!on && active_) SettlePosition();
  rowSeek_ = on;
}

void TDataSet::ForgetPosition() {
  CancelCountingRowsBefore();
  applyPosition_.stop();
  positionKnown_ = true;
  anchorRow_ = -1;
  rowsBeforeAnchor_.reset();
  arrivedTotal_.reset();
}

std::optional<int> TDataSet::StandOnFoundRow(
    const QVector<QVariant>& order, const std::function<bool(const QVector<QVariant>&)>& matches) {
  if (!positionInBackground_ || !cache_.Bounded()) return std::nullopt;
  const int rows = qMin(blockRows_, kAroundRows);
  // Up to count rows of a seek from the row; none when there is no seek.
  const auto read = [&](bool reversed, int skip, int count) -> std::optional<TRowBlock> {
    std::unique_ptr<TCursor> cursor = OpenRowSeek(reversed, order, skip, count);
    if (!cursor) return std::nullopt;
    TRowBlock block;
    QVector<QVariant> row;
    cursor->expect(count);
    while (block.RowCount() < count && cursor->fetch(row)) block.Append(row);
    cursor->close();
    return block;
  };
  // The row and those after it, one more telling whether the rows end there.
  std::optional<TRowBlock> after = read(false, 0, rows + 1);
  if (!after) return std::nullopt;
  TRowBlock from = std::move(*after);
  // Gone or changed since it was found: its place is counted instead.
  if (from.RowCount() == 0 || !matches(from.Row(0))) return std::nullopt;
  std::optional<TRowBlock> backwards = read(true, 1, rows);
  if (!backwards) return std::nullopt;
  TRowBlock before = std::move(*backwards);
  const int ahead = before.RowCount();
  // Fewer rows before it than asked for: they are all, and its place is known.
  const bool counted = ahead < rows;
  if (!counted && !StartCountingRowsBefore(order)) return std::nullopt;
  const std::optional<qint64> total = positionKnown_ ? KnownRecordCount() : arrivedTotal_;
  if (counted) ForgetPosition();

  // The rows held so far stand at places of another count: they go.
  CloseRange();
  if (cursor_) {
    cursor_->close();
    cursor_.reset();
  }
  cursorRow_ = 0;
  cache_.Clear();
  orderValues_.clear();
  const bool ends = from.RowCount() <= rows;
  if (!ends) {
    TRowBlock kept;
    for (int i = 0; i < rows; ++i) kept.Append(from.Row(i));
    from = std::move(kept);
  }
  const int got = from.RowCount();
  if (ahead > 0) {
    before.Reverse();
    NoteOrderValues(0, before.Row(0));
    NoteOrderValues(ahead - 1, before.Row(ahead - 1));
    cache_.Put(0, std::move(before));
  }
  NoteOrderValues(ahead, from.Row(0));
  NoteOrderValues(ahead + got - 1, from.Row(got - 1));
  cache_.Put(ahead, std::move(from));
  known_ = ahead + got;
  endKnown_ = ends;
  current_ = ahead;
  cache_.Pin(current_);
  if (!counted) {
    applyPosition_.stop();
    positionKnown_ = false;
    anchorRow_ = ahead;
    rowsBeforeAnchor_.reset();
    arrivedTotal_ = total;
  }
  if (active_ && Notifying()) emit dataChanged();
  // A total counted before: it places the rows at once when their last is at hand.
  if (counted && total) SetKnownRecordCount(*total);
  if (!counted) ApplyArrivedPosition();
  return ahead;
}

void TDataSet::RowsBeforeCounted(qint64 rows) {
  if (!active_ || positionKnown_ || rows < 0 || rows >= std::numeric_limits<int>::max()) return;
  rowsBeforeAnchor_ = rows;
  ApplyArrivedPosition();
}

void TDataSet::RowsBeforeCountFailed(const QString& message) {
  if (!active_ || positionKnown_) return;
  // The positions stay as they are; a move that needs them counts in place.
  anchorRow_ = -1;
  emit positionFailed(message);
}

void TDataSet::ApplyArrivedPosition() {
  if (positionKnown_) return;
  std::optional<qint64> delta;
  if (rowsBeforeAnchor_ && anchorRow_ >= 0)
    delta = *rowsBeforeAnchor_ - anchorRow_;
  else if (arrivedTotal_ && endKnown_)
    delta = *arrivedTotal_ - known_;  // the last row is at hand: the total places it
  if (!delta) return;
  // Not in the middle of a fetch, whose positions would move under it.
  if (TDatabaseWorker::Waiting() || ControlsDisabled()) {
    applyPosition_.start(kApplyAgainMs);
    return;
  }
  ShiftPositions(int(*delta));
}

void TDataSet::SettlePosition() {
  if (positionKnown_) return;
  if (rowsBeforeAnchor_ && anchorRow_ >= 0) {
    ShiftPositions(int(*rowsBeforeAnchor_ - anchorRow_));
    return;
  }
  CancelCountingRowsBefore();
  anchorRow_ = -1;
  const int row = current_;
  const std::optional<qint64> before =
      row >= 0 && cache_.Has(row) ? CountRowsBefore(OrderValuesOf(cache_.Row(row))) : std::nullopt;
  if (!before || *before < 0 || *before >= std::numeric_limits<int>::max())
    throw EDatabaseError(
        QStringLiteral("%1: the place of the current row among the rows cannot be counted")
            .arg(DisplayName()));
  ShiftPositions(int(*before) - row);
}

void TDataSet::ShiftPositions(int delta) {
  // Rows deleted meanwhile can make the count smaller than the rows at
  // hand before the row: no row is placed before the first.
  int lowest = cache_.FirstHeld();
  if (!orderValues_.empty() && (lowest < 0 || orderValues_.begin()->first < lowest))
    lowest = orderValues_.begin()->first;
  if (lowest >= 0 && delta < -lowest) delta = -lowest;
  const std::optional<qint64> total = arrivedTotal_;
  ForgetPosition();
  if (delta != 0) {
    cache_.Shift(delta);
    std::map<int, QVector<QVariant>> moved;
    for (auto& [at, values] : orderValues_)
      moved.emplace_hint(moved.end(), at + delta, std::move(values));
    orderValues_.swap(moved);
    current_ += delta;
    known_ += delta;
    if (range_.cursor) range_.next += delta;
    if (Notifying()) emit rowsShifted(delta);
  }
  if (total) SetKnownRecordCount(*total);
}

}  // namespace strandix
