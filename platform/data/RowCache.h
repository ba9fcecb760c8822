// TRowCache: the rows of a result that a dataset holds, as blocks of
// consecutive rows placed by the position of their first row. Without a
// bound it keeps every row it is given. With one, the blocks used least
// recently go once the rows held pass it (never the block of the pinned
// row, never the block just filled); the dataset fetches them again when
// they are wanted.
//
// Contract:
// - Positions count from 0 across the whole result; blocks never overlap.
// - A block takes BlockRows() rows before the next one begins; blocks placed
//   by Put may be shorter (the end of the result, the room between two
//   blocks).
// - Remove moves every later row up one position, as the result itself
//   does when a row of it is deleted.
// - Reads of rows not held give invalid values; Has tells first.
#pragma once

#include <QVariant>
#include <QVector>
#include <utility>
#include <vector>

#include "platform/data/RowBlock.h"

namespace strandix {

class TRowCache {
 public:
  // blockRows: rows of a block (at least 1); boundRows: the most rows held,
  // 0 for no bound. A bound is raised to three blocks: the pinned one, the
  // one being filled and one more.
  void Reset(int blockRows, int boundRows);
  int BlockRows() const { return blockRows_; }
  bool Bounded() const { return bound_ > 0; }
  int Bound() const { return bound_; }

  bool Has(int row) const { return EntryOf(row) >= 0; }
  QVariant Value(int row, int column) const;
  QVector<QVariant> Row(int row) const;

  // Puts row at position at, behind the block that ends there or into a new
  // block; a position already held is left as it is.
  void Append(int at, const QVector<QVariant>& values);
  // Places block with its first row at start; it must not overlap a block held.
  void Put(int start, TRowBlock block);
  // The rows a fetch for row should bring: its block's room, cut where a
  // block held begins or ends and at limit. Empty when row is held.
  std::pair<int, int> RoomAround(int row, int limit) const;

  // Every row moves by delta positions (the place of the rows held became
  // known); none may come before position 0.
  void Shift(int delta);
  // The position of the first row held; -1 when none is.
  int FirstHeld() const { return entries_.empty() ? -1 : entries_.front().start; }

  void Replace(int row, const QVector<QVariant>& values);
  void Remove(int row);
  // The block of row stays whatever the bound (the current row); -1: none.
  void Pin(int row) { pinned_ = row; }
  void Clear();

  int HeldRows() const { return held_; }
  // The rows held, as [first, end) runs in their order.
  std::vector<std::pair<int, int>> HeldRanges() const;
  int BlockCount() const { return int(entries_.size()); }
  qsizetype HeapBytes() const;

 private:
  struct TEntry {
    int start = 0;
    TRowBlock block;
    mutable quint64 used = 0;
    int End() const { return start + block.RowCount(); }
  };
  int EntryOf(int row) const;
  // Index of the first entry that starts after row.
  int UpperBound(int row) const;
  void Insert(TEntry entry);
  void Evict(int keep);

  std::vector<TEntry> entries_;  // by start
  int blockRows_ = 500;
  int bound_ = 0;
  int pinned_ = -1;
  int held_ = 0;
  mutable quint64 clock_ = 0;
};

}  // namespace strandix
