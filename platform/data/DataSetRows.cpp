// The rows of a dataset: reading forwards from the opening's cursor,
// fetching blocks again by position, and the moves that rest on both.
#include <limits>

#include "platform/data/DataSet.h"
#include "platform/engine/EngineErrors.h"

namespace strandix {

namespace {
constexpr int kLocateBlock = 256;
// Rows a scan for Locate asks for at once.
constexpr int kScanBlock = 4096;
}  // namespace

void TDataSet::SetBlockRows(int rows) {
  CheckInactive();
  blockRows_ = qMax(1, rows);
}

void TDataSet::SetWindowRows(int rows) {
  CheckInactive();
  windowRows_ = qMax(1, rows);
}

std::unique_ptr<TCursor> TDataSet::OpenRowRange(bool, qint64, qint64) { return nullptr; }

void TDataSet::StartRows() {
  ForgetPosition();
  cursorRowsFetched_ = 0;
  cursorRow_ = 0;
  known_ = 0;
  endKnown_ = false;
  cache_.Reset(blockRows_, CanFetchRowRanges() ? windowRows_ : 0);
  orderValues_.clear();
  rowSeeks_ = 0;
  orderColumns_ = cache_.Bounded() ? OrderColumns() : QList<int>();
  FetchOne();
  current_ = known_ == 0 ? -1 : 0;
  cache_.Pin(current_);
  bof_ = true;
  eof_ = known_ == 0;
}

bool TDataSet::FetchOne() { return FetchRows(1) == 1; }

int TDataSet::FetchRows(int count) {
  if (!cursor_ || count <= 0) return 0;
  const int before = known_;
  const int firstRead = cursorRow_;
  QVector<QVariant> row;
  int got = 0;
  bool ended = false;
  cursor_->expect(count);
  while (got < count) {
    if (!cursor_->fetch(row)) {
      cursorRowsFetched_ = cursor_->rowsFetched();
      cursor_->close();
      cursor_.reset();
      ended = true;
      break;
    }
    // Rows fetched by position may be ahead of the cursor: those it brings
    // again are held already and stay as they are.
    cache_.Append(cursorRow_, row);
    const int inBlock = cursorRow_ % blockRows_;
    if (inBlock == 0 || inBlock == blockRows_ - 1) NoteOrderValues(cursorRow_, row);
    ++cursorRow_;
    ++got;
    if (cursorRow_ > known_) known_ = cursorRow_;
  }
  if (cursor_) cursorRowsFetched_ = cursor_->rowsFetched();
  // Rows read among those already counted (a total known from a count)
  // add no rows: the grid is told that they came, or it shows them empty.
  const int lastCounted = qMin(cursorRow_, before) - 1;
  if (lastCounted >= firstRead && active_ && Notifying()) emit rowsLoaded(firstRead, lastCounted);
  if (known_ > before && active_ && Notifying()) emit rowsAppended(before, known_ - 1);
  if (ended) EndAt(cursorRow_);
  return got;
}

void TDataSet::EndAt(int total) {
  // Positions counted from the end move with the total.
  if (range_.reversed && total != known_) CloseRange();
  const bool fewer = total < known_;
  known_ = total;
  // Values noted past the end belong to rows that went.
  orderValues_.erase(orderValues_.lower_bound(total), orderValues_.end());
  endKnown_ = true;
  // A total that came before the place of the rows at hand was known
  // places them now that their last is at hand: once the read is over.
  if (!positionKnown_ && arrivedTotal_) applyPosition_.start(0);
  if (!fewer) return;
  // A count taken elsewhere said more than there are.
  if (current_ >= known_) {
    current_ = known_ - 1;
    cache_.Pin(current_);
  }
  if (active_ && Notifying()) emit dataChanged();
}

void TDataSet::SetKnownRecordCount(qint64 total) {
  if (!active_ || total < 0) return;
  // A total of all the rows says where rows counted from another first row end.
  if (!positionKnown_) {
    arrivedTotal_ = total;
    ApplyArrivedPosition();
    return;
  }
  const int rows = int(qMin<qint64>(total, std::numeric_limits<int>::max()));
  // The cursor has read these rows itself: a count below them is stale.
  if (rows < cursorRow_ || (endKnown_ && rows == known_)) return;
  if (rows < known_) {
    EndAt(rows);
    return;
  }
  const int before = known_;
  if (range_.reversed && rows != known_) CloseRange();
  known_ = rows;
  endKnown_ = true;
  if (known_ > before && Notifying()) emit rowsAppended(before, known_ - 1);
}

std::optional<qint64> TDataSet::KnownRecordCount() const {
  if (!active_ || !endKnown_ || !positionKnown_) return std::nullopt;
  return known_;
}

bool TDataSet::LoadRow(int row) {
  if (row < 0) return false;
  if (cache_.Has(row)) return true;
  if (endKnown_ && row >= known_) return false;
  const bool ranges = cache_.Bounded();
  // At or near the forward cursor, reading on is cheaper than a statement
  // that skips rows; a dataset that cannot fetch again has no other way.
  if (cursor_ && row >= cursorRow_ && (!ranges || row - cursorRow_ < 2 * blockRows_)) {
    FetchRows(row - cursorRow_ + 1);
    if (cache_.Has(row) || !ranges) return cache_.Has(row);
  }
  if (!ranges) return false;
  const auto [first, end] =
      cache_.RoomAround(row, endKnown_ ? known_ : std::numeric_limits<int>::max());
  return FetchRange(first, end) && cache_.Has(row);
}

void TDataSet::CloseRange() {
  if (range_.cursor) range_.cursor->close();
  range_ = TRangeCursor();
}

bool TDataSet::FetchRange(int first, int end, bool theseAlone) {
  const int rows = end - first;
  if (rows <= 0) return false;
  const bool continues = range_.cursor && range_.remaining >= rows &&
                         range_.next == (range_.reversed ? end - 1 : first);
  if (!continues && !OpenRangeFor(first, end, theseAlone)) return false;
  const bool reversed = range_.reversed;
  // Rows fetched alone (a row found by its key) with nothing known past
  // them: one row more says whether the result ends there, where the
  // grid's next look past them would cost the engine the whole statement
  // again (a sort of every row, say) to learn that.
  const int wanted =
      theseAlone && !reversed && !endKnown_ && !cache_.Has(end) && range_.remaining > rows
          ? rows + 1
          : rows;
  TRowBlock block;
  QVector<QVariant> row;
  int got = 0;
  range_.cursor->expect(wanted);
  while (got < wanted && range_.cursor->fetch(row)) {
    block.Append(row);
    ++got;
  }
  range_.remaining -= got;
  range_.next += reversed ? -got : got;
  if (got < rows || range_.remaining == 0) CloseRange();
  if (reversed) block.Reverse();
  const int start = reversed ? end - got : first;
  if (got > 0) {
    NoteOrderValues(start, block.Row(0));
    NoteOrderValues(start + got - 1, block.Row(got - 1));
  }
  cache_.Put(start, std::move(block));
  if (got > 0 && start + got > known_) {
    const int before = known_;
    known_ = start + got;
    if (active_ && Notifying()) emit rowsAppended(before, known_ - 1);
  }
  if (got > 0 && active_ && Notifying()) emit rowsLoaded(start, start + got - 1);
  // A short answer read forwards ends the result (or the rows changed
  // since they were counted). No row at all just past the rows known ends
  // it there: otherwise a grid asking for more rows would ask for ever.
  if (got < wanted && !reversed && (got > 0 || (first == known_ && !endKnown_))) EndAt(first + got);
  return got > 0;
}

bool TDataSet::LoadRows(int first, int last) {
  // Rows just ahead of the cursor come in one request, not one at a time.
  if (cursor_ && last >= cursorRow_ && first <= cursorRow_ + 1 && !cache_.Has(last) &&
      (!cache_.Bounded() || last - cursorRow_ < 2 * blockRows_))
    FetchRows(last - cursorRow_ + 1);
  bool all = true;
  for (int row = qMax(0, first); row <= last; ++row)
    if (!cache_.Has(row) && !LoadRow(row)) {
      all = false;
      if (endKnown_ && row >= known_) break;
    }
  return all;
}

QVector<QVariant> TDataSet::RowAt(int row) {
  if (!LoadRow(row)) return {};
  return cache_.Row(row);
}

void TDataSet::MoveTo(int row) {
  cache_.Pin(row);
  if (row == current_) return;
  current_ = row;
  if (Notifying()) emit currentRowChanged(row);
}

void TDataSet::First() {
  CheckActive();
  SettlePosition();
  bof_ = true;
  eof_ = known_ == 0;
  MoveTo(LoadRow(0) ? 0 : -1);
}

void TDataSet::Next() {
  CheckActive();
  if (known_ == 0 && !LoadRow(0)) {
    eof_ = true;
    return;
  }
  if (LoadRow(current_ + 1)) {
    bof_ = false;
    eof_ = false;
    MoveTo(current_ + 1);
  } else {
    eof_ = true;
  }
}

void TDataSet::Prior() {
  CheckActive();
  // The first row at hand need not be the first row.
  if (current_ == 0) SettlePosition();
  if (current_ > 0 && LoadRow(current_ - 1)) {
    eof_ = false;
    bof_ = false;
    MoveTo(current_ - 1);
  } else {
    bof_ = true;
  }
}

void TDataSet::Last() {
  CheckActive();
  SettlePosition();
  if (cache_.Bounded() && !endKnown_) {
    if (const std::optional<qint64> total = CountRows()) SetKnownRecordCount(*total);
  }
  if (!endKnown_) {
    if (cache_.Bounded()) {
      // No count: read to the end a block at a time, holding only the window.
      while (cursor_) FetchRows(blockRows_);
    } else {
      // One request for the rest: a cursor that waits for its rows elsewhere
      // fetches them in one go, which one Cancel can stop.
      FetchRows(std::numeric_limits<int>::max());
    }
  }
  const int last = known_ - 1;
  bof_ = false;
  eof_ = true;
  MoveTo(LoadRow(last) ? last : current_);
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
  if (!LoadRow(row)) return;
  bof_ = row == 0 && positionKnown_;
  eof_ = false;
  MoveTo(row);
}

void TDataSet::Refresh() {
  CheckActive();
  Cancel();
  // A place counted from another first row means nothing to the new rows.
  const int row = positionKnown_ ? current_ : 0;
  // The record's key, to find it again wherever it stands now.
  QVector<QVariant> key;
  const QList<int> keyColumns = cache_.Bounded() && current_ >= 0 ? KeyColumns() : QList<int>();
  if (!keyColumns.isEmpty()) {
    const QVector<QVariant> values = cache_.Row(current_);
    for (int c : keyColumns) key.append(c < values.size() ? values[c] : QVariant());
  }
  recordLost_ = false;
  DisableControls();
  try {
    if (cursor_) {
      cursor_->close();
      cursor_.reset();
    }
    CloseRange();
    ForgetRowOrder();
    cursor_ = CreateHandle();
    if (!cursor_) throw EDatabaseError(QStringLiteral("Error creating cursor handle"));
    StartRows();
    int back = row;
    TFound found = TFound::Unknown;
    // A key of another opening's columns means nothing to this one.
    if (!key.isEmpty() && KeyColumns() == keyColumns) {
      found = FindByKey(
          key,
          [&](const QVector<QVariant>& r) {
            for (int k = 0; k < keyColumns.size(); ++k)
              if (!ValuesEqual(keyColumns[k] < r.size() ? r[keyColumns[k]] : QVariant(), key[k]))
                return false;
            return true;
          },
          &back);
    }
    if (found == TFound::Missing) {
      recordLost_ = true;
      back = 0;
    } else if (found == TFound::Unknown && row > 0) {
      back = LoadRow(row) ? row : known_ - 1;
    }
    if (back >= 0 && back < known_ && LoadRow(back)) {
      bof_ = back == 0;
      eof_ = false;
      MoveTo(back);
    }
  } catch (...) {
    EnableControls();
    throw;
  }
  EnableControls();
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
  if (cache_.Bounded()) {
    if (const std::optional<bool> found = LocateByKey(indexes, values)) return *found;
    return LocateByScan(indexes, values);
  }
  for (int row = 0;; ++row) {
    // Blocks, not single rows: a grid on the dataset then grows a block at a time.
    if (row >= known_ && FetchRows(kLocateBlock) == 0) return false;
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

bool TDataSet::LocateByScan(const QList<int>& indexes, const QVariantList& values) {
  // The rows before the one found may long be gone from the window: one
  // statement from the first row compares them as they pass, keeping none.
  // It counts them from the first row: so must the positions.
  SettlePosition();
  std::unique_ptr<TCursor> scan = OpenRowRange(false, 0, -1);
  if (!scan) return false;
  QVector<QVariant> row;
  int position = 0;
  for (;; ++position) {
    if (position % kScanBlock == 0) scan->expect(kScanBlock);
    if (!scan->fetch(row)) break;
    bool match = true;
    for (int k = 0; k < indexes.size() && match; ++k) {
      const int i = indexes[k];
      match = ValuesEqual(
          NormaliseValue(i < row.size() ? row[i] : QVariant(), fields_[i]->ValueContext()),
          values[k]);
    }
    if (!match) continue;
    scan->close();
    scan.reset();
    if (!LoadRow(position)) return false;
    bof_ = position == 0;
    eof_ = false;
    MoveTo(position);
    return true;
  }
  scan->close();
  scan.reset();
  // The scan read every row: their number is known now.
  if (!endKnown_) SetKnownRecordCount(position);
  return false;
}

void TDataSet::ReplaceCurrentRow(const QVector<QVariant>& values) {
  cache_.Replace(current_, values);
  if (Notifying()) emit rowChanged(current_);
}

void TDataSet::ReplaceHeldValues(const QList<std::pair<int, QVariant>>& same, int column,
                                 const QVariant& value) {
  if (column < 0 || column >= columns_.size()) return;
  for (const auto& [first, end] : cache_.HeldRanges())
    for (int row = first; row < end; ++row) {
      bool match = true;
      for (const auto& [c, v] : same)
        if (!(cache_.Value(row, c) == v)) {
          match = false;
          break;
        }
      if (!match) continue;
      QVector<QVariant> values = cache_.Row(row);
      values[column] = value;
      cache_.Replace(row, values);
      if (Notifying()) emit rowChanged(row);
    }
}

void TDataSet::RemoveCurrentRow() {
  const int row = current_;
  CloseRange();  // its positions are those from before the row went
  cache_.Remove(row);
  std::map<int, QVector<QVariant>> moved;
  for (auto& [at, values] : orderValues_)
    if (at != row) moved.emplace_hint(moved.end(), at > row ? at - 1 : at, std::move(values));
  orderValues_.swap(moved);
  --known_;
  // The cursor read the row before it went: what it reads next moves up one.
  if (cursorRow_ > row) --cursorRow_;
  if (Notifying()) emit rowRemoved(row);
  // Stand on the row that followed, or on the one before the last.
  if (!LoadRow(row)) {
    current_ = known_ - 1;
    eof_ = known_ == 0;
  } else {
    current_ = row;
  }
  cache_.Pin(current_);
  bof_ = current_ <= 0 && positionKnown_;
  if (Notifying()) emit currentRowChanged(current_);
  // The rows before the current row are counted again: a count under way
  // may have been of the rows before the delete.
  if (!positionKnown_) {
    // A total that came meanwhile counted the row that went.
    if (arrivedTotal_ && *arrivedTotal_ > 0) --*arrivedTotal_;
    if (current_ >= 0) {
      rowsBeforeAnchor_.reset();
      anchorRow_ = StartCountingRowsBefore(OrderValuesOf(cache_.Row(current_))) ? current_ : -1;
    }
  }
}

}  // namespace strandix
