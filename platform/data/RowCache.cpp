/*
 * Keeps a vector of entries sorted by start, each a block of consecutive rows, and finds the entry
 * holding a row by binary search through UpperBound and EntryOf. Reads through Value and Row stamp
 * the entry with a rising clock. Append and Put both end in Insert, which adds the new rows to
 * held_ and then calls Evict. Evict drops the entry with the oldest stamp until held_ is within
 * bound_, sparing the entry just filled and the one holding pinned_. Remove and Shift renumber the
 * stored starts so positions keep following the result.
 */
#include "platform/data/RowCache.h"

#include <algorithm>
#include <limits>

namespace strandix {

void TRowCache::Reset(int blockRows, int boundRows) {
  Clear();
  blockRows_ = qMax(1, blockRows);
  // Reset(500, 1000) gives a bound of 1500, Reset(500, 0) gives no bound, and Reset(0, 10) gives
  // blocks of 1 row with a bound of 10.
  bound_ = boundRows <= 0 ? 0 : qMax(boundRows, 3 * blockRows_);
}

std::vector<std::pair<int, int>> TRowCache::HeldRanges() const {
  std::vector<std::pair<int, int>> runs;
  runs.reserve(entries_.size());
  for (const TEntry& e : entries_) runs.emplace_back(e.start, e.End());
  return runs;
}

void TRowCache::Clear() {
  entries_.clear();
  // The memory is released as well as the entries, because HeapBytes counts the vector's capacity.
  entries_.shrink_to_fit();
  held_ = 0;
  pinned_ = -1;
}

void TRowCache::Shift(int delta) {
  for (TEntry& e : entries_) e.start += delta;
  // The pin moves with the rows so that it still names the same row; -1 stays -1.
  if (pinned_ >= 0) pinned_ += delta;
}

int TRowCache::UpperBound(int row) const {
  // This finds the first entry whose start is greater than row: with starts 0, 500 and 1000, row
  // 700 gives 2, and entry 1 is the only one that can hold it.
  const auto it = std::upper_bound(entries_.begin(), entries_.end(), row,
                                   [](int r, const TEntry& e) { return r < e.start; });
  return int(it - entries_.begin());
}

int TRowCache::EntryOf(int row) const {
  const int after = UpperBound(row);
  if (after == 0) return -1;
  const TEntry& e = entries_[size_t(after - 1)];
  // A row in a gap gives -1: with an entry covering [500, 800), row 850 falls after it and is not
  // held.
  return row < e.End() ? after - 1 : -1;
}

QVariant TRowCache::Value(int row, int column) const {
  const int i = EntryOf(row);
  if (i < 0) return QVariant();
  const TEntry& e = entries_[size_t(i)];
  // used is mutable, so a const read still marks the entry as recently used for Evict.
  e.used = ++clock_;
  return e.block.Value(row - e.start, column);
}

QVector<QVariant> TRowCache::Row(int row) const {
  const int i = EntryOf(row);
  if (i < 0) return {};
  const TEntry& e = entries_[size_t(i)];
  e.used = ++clock_;
  return e.block.Row(row - e.start);
}

void TRowCache::Append(int at, const QVector<QVariant>& values) {
  if (Has(at)) return;
  const int after = UpperBound(at);
  if (after > 0) {
    TEntry& last = entries_[size_t(after - 1)];
    const bool nextBegins = after < int(entries_.size()) && entries_[size_t(after)].start == at;
    // The row is added to the block before it only if that block ends exactly at at and still has
    // fewer than blockRows_ rows; otherwise it starts a block of its own.
    if (last.End() == at && last.block.RowCount() < blockRows_ && !nextBegins) {
      last.block.Append(values);
      last.used = ++clock_;
      ++held_;
      if (last.block.RowCount() == blockRows_) last.block.Squeeze();
      // The block just extended is passed as keep, so eviction never removes the rows being
      // filled.
      Evict(after - 1);
      return;
    }
  }
  TEntry entry;
  entry.start = at;
  entry.block.Append(values);
  Insert(std::move(entry));
}

void TRowCache::Put(int start, TRowBlock block) {
  if (block.IsEmpty()) return;
  block.Squeeze();
  TEntry entry;
  entry.start = start;
  entry.block = std::move(block);
  Insert(std::move(entry));
}

void TRowCache::Insert(TEntry entry) {
  entry.used = ++clock_;
  held_ += entry.block.RowCount();
  // Inserting at the upper bound keeps entries_ sorted by start, which relies on the caller's
  // promise that blocks do not overlap.
  const int at = UpperBound(entry.start);
  entries_.insert(entries_.begin() + at, std::move(entry));
  Evict(at);
}

// The loop stops when there is no bound, when one entry is left, or when every remaining entry is
// either keep or holds pinned_. Each round scans for the smallest used stamp.
void TRowCache::Evict(int keep) {
  if (bound_ == 0) return;
  while (held_ > bound_ && entries_.size() > 1) {
    int victim = -1;
    for (int i = 0; i < int(entries_.size()); ++i) {
      const TEntry& e = entries_[size_t(i)];
      if (i == keep || (pinned_ >= e.start && pinned_ < e.End())) continue;
      if (victim < 0 || e.used < entries_[size_t(victim)].used) victim = i;
    }
    if (victim < 0) return;
    held_ -= entries_[size_t(victim)].block.RowCount();
    entries_.erase(entries_.begin() + victim);
    // Erasing an entry before keep moves the kept entry one index down: with keep 3 and victim 1,
    // it is now at 2.
    if (victim < keep) --keep;
  }
}

std::pair<int, int> TRowCache::RoomAround(int row, int limit) const {
  // A row that is held, or outside [0, limit), gives an empty pair.
  if (row < 0 || row >= limit || Has(row)) return {row, row};
  // With blockRows_ 500, row 730, and entries held at [0, 600) and [900, 1400), the aligned room
  // is [500, 1000). It is raised to start at 600 and cut to end at 900, and a limit of 850 would
  // give [600, 850). end is qint64 so that first + blockRows_ cannot overflow.
  int first = row / blockRows_ * blockRows_;
  qint64 end = qint64(first) + blockRows_;
  const int after = UpperBound(row);
  if (after > 0) first = qMax(first, entries_[size_t(after - 1)].End());
  if (after < int(entries_.size())) end = qMin<qint64>(end, entries_[size_t(after)].start);
  end = qMin<qint64>(end, limit);
  return {first, int(end)};
}

void TRowCache::Replace(int row, const QVector<QVariant>& values) {
  const int i = EntryOf(row);
  if (i < 0) return;
  TEntry& e = entries_[size_t(i)];
  e.block.Replace(row - e.start, values);
}

void TRowCache::Remove(int row) {
  const int i = EntryOf(row);
  if (i >= 0) {
    TEntry& e = entries_[size_t(i)];
    e.block.Remove(row - e.start);
    --held_;
    if (e.block.IsEmpty()) {
      entries_.erase(entries_.begin() + i);
    }
  }
  // Later starts move down even when row was not held. Removing row 200 from [0, 500) and [500,
  // 1000) leaves [0, 499) and a block starting at 499.
  for (TEntry& e : entries_)
    if (e.start > row) --e.start;
}

qsizetype TRowCache::HeapBytes() const {
  // The vector's whole capacity is counted, not just its size, plus the heap memory each block
  // reports.
  qsizetype bytes = qsizetype(entries_.capacity() * sizeof(TEntry));
  for (const TEntry& e : entries_) bytes += e.block.HeapBytes();
  return bytes;
}

}  // namespace strandix
