// TRowBlock: consecutive rows of a result held compactly. Every value of the
// block is encoded into one byte buffer, with one offset per value, and
// becomes a QVariant only when it is read; a block of a thousand rows of
// twenty columns is two allocations, not twenty thousand.
//
// Contract:
// - Every row of a block has the same number of values: the first row
//   appended sets it; a shorter row is padded with invalid values, a longer
//   one raises std::invalid_argument.
// - A value reads back equal to the value appended and of the same type:
//   an invalid value; a null of any type (it keeps its type); bool; int,
//   uint, qlonglong, qulonglong; double and float bit for bit; text of any
//   UTF-16 content (NUL characters and unpaired surrogates included); bytes;
//   QDate, QTime and QDateTime (local, UTC or offset time, kept as read). Any other type
//   travels through QDataStream and must be streamable.
// - Value and Row take positions inside the block (row < RowCount(),
//   column < ColumnCount()); others give an invalid QVariant.
// - Append costs the size of the row; Value is constant time; Replace,
//   Remove and Reverse rewrite the block.
#pragma once

#include <QByteArray>
#include <QVariant>
#include <QVector>
#include <vector>

namespace strandix {

class TRowBlock {
 public:
  TRowBlock() = default;

  int RowCount() const { return columns_ <= 0 ? rows_ : int(offsets_.size()) / columns_; }
  int ColumnCount() const { return columns_ < 0 ? 0 : columns_; }
  bool IsEmpty() const { return RowCount() == 0; }

  void Append(const QVector<QVariant>& row);
  QVariant Value(int row, int column) const;
  QVector<QVariant> Row(int row) const;
  void Replace(int row, const QVector<QVariant>& values);
  void Remove(int row);
  // Turns the order of the rows around (a block read in reversed order).
  void Reverse();
  // Gives back the room kept for more rows (a block that is complete).
  void Squeeze();
  // Bytes the block holds on the heap, for measurements.
  qsizetype HeapBytes() const;

 private:
  void Rewrite(const std::vector<QVector<QVariant>>& rows);

  int columns_ = -1;  // unset until the first row
  int rows_ = 0;      // rows of a block whose rows have no values
  QByteArray bytes_;
  std::vector<quint32> offsets_;  // start of each value in bytes_, row by row
};

}  // namespace strandix
