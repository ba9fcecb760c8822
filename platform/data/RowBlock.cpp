/*
 * Encodes each value of a block as a tag byte followed by its payload, all in one buffer, and
 * records in offsets_, row by row, where each value starts. Value jumps to one offset and decodes
 * only that value. Replace and Remove decode every row and append them again through Rewrite,
 * because a changed or dropped value moves every later offset. Reverse copies each row's bytes as
 * a whole and recomputes only its offsets.
 */
#include "platform/data/RowBlock.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QTime>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace strandix {

namespace {

// One byte says what follows. Small numbers and lengths are written as
// variable-length integers, as most values of a grid are short.
enum TTag : quint8 {
  kInvalid,
  kNull,  // + the type id
  kFalse,
  kTrue,
  kInt,        // zigzag varint
  kUInt,       // varint
  kLongLong,   // zigzag varint
  kULongLong,  // varint
  kDouble,     // 8 bytes
  kFloat,      // 4 bytes
  kLatin1,     // length + one byte a character (text below U+0080)
  kUtf16,      // length + two bytes a character
  kBytes,      // length + bytes
  kDate,       // zigzag varint Julian day
  kTime,       // varint milliseconds since midnight
  kStreamed,   // length + QDataStream of the QVariant
};

// Writes 7 bits per byte, low bits first, and sets the high bit while more bytes follow. For
// example, 300 (0x12C) becomes 0xAC, 0x02. Values below 128 take one byte.
void PutVarint(QByteArray& out, quint64 v) {
  while (v >= 0x80) {
    out.append(char(quint8(v) | 0x80));
    v >>= 7;
  }
  out.append(char(v));
}

// Advances p past the integer, so the caller reads the payload that follows it.
quint64 GetVarint(const char*& p) {
  quint64 v = 0;
  int shift = 0;
  for (;;) {
    const quint8 b = quint8(*p++);
    v |= quint64(b & 0x7f) << shift;
    if (!(b & 0x80)) return v;
    shift += 7;
  }
}

// Maps small magnitudes of either sign to small unsigned numbers so their varints stay short: 0→0,
// -1→1, 1→2, -2→3.
quint64 ZigZag(qint64 v) { return (quint64(v) << 1) ^ quint64(v >> 63); }
// Undoes ZigZag: 3 gives 1 ^ -1, which is -2.
qint64 UnZigZag(quint64 v) { return qint64(v >> 1) ^ -qint64(v & 1); }

template <typename T>
void PutRaw(QByteArray& out, T v) {
  // Writes the value's bytes in host byte order, which is how GetRaw reads them back.
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

template <typename T>
T GetRaw(const char*& p) {
  T v;
  // Uses memcpy because a payload can start at any byte of the buffer, aligned or not.
  std::memcpy(&v, p, sizeof v);
  p += sizeof v;
  return v;
}

// Text with only characters below 0x80 can be stored as one byte per character. Latin-1 characters
// from 0x80 upward are stored as UTF-16.
bool IsAscii(const QString& s) {
  for (QChar c : s)
    if (c.unicode() >= 0x80) return false;
  return true;
}

// The length prefix lets Decode wrap exactly this stream's bytes.
void PutStreamed(QByteArray& out, const QVariant& v) {
  QByteArray data;
  QDataStream stream(&data, QIODevice::WriteOnly);
  stream << v;
  out.append(char(kStreamed));
  PutVarint(out, quint64(data.size()));
  out.append(data);
}

void Encode(QByteArray& out, const QVariant& v) {
  if (!v.isValid()) {
    out.append(char(kInvalid));
    return;
  }
  const int type = v.metaType().id();
  // Nulls are checked before the type switch, so a null string keeps its null state instead of
  // reading back as empty text. The recorded type id lets the null keep its type.
  if (v.isNull()) {
    out.append(char(kNull));
    PutVarint(out, quint64(type));
    return;
  }
  switch (type) {
    case QMetaType::Bool:
      out.append(char(v.toBool() ? kTrue : kFalse));
      return;
    case QMetaType::Int:
      out.append(char(kInt));
      PutVarint(out, ZigZag(v.toInt()));
      return;
    case QMetaType::UInt:
      out.append(char(kUInt));
      PutVarint(out, v.toUInt());
      return;
    case QMetaType::LongLong:
      out.append(char(kLongLong));
      PutVarint(out, ZigZag(v.toLongLong()));
      return;
    case QMetaType::ULongLong:
      out.append(char(kULongLong));
      PutVarint(out, v.toULongLong());
      return;
    case QMetaType::Double:
      out.append(char(kDouble));
      PutRaw(out, v.toDouble());
      return;
    case QMetaType::Float:
      out.append(char(kFloat));
      PutRaw(out, v.toFloat());
      return;
    case QMetaType::QString: {
      const QString s = v.toString();
      // For ASCII text, s.size() is also its byte count. "abc" takes 5 bytes: tag, length 3, and
      // the three characters.
      if (IsAscii(s)) {
        out.append(char(kLatin1));
        PutVarint(out, quint64(s.size()));
        out.append(s.toLatin1());
      } else {
        out.append(char(kUtf16));
        PutVarint(out, quint64(s.size()));
        // Copies the raw UTF-16 units, so NUL characters and unpaired surrogates come back
        // unchanged.
        out.append(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
      }
      return;
    }
    case QMetaType::QByteArray: {
      const QByteArray b = v.toByteArray();
      out.append(char(kBytes));
      PutVarint(out, quint64(b.size()));
      out.append(b);
      return;
    }
    case QMetaType::QDate:
      // An invalid date skips the Julian-day form and goes through PutStreamed, so it reads back
      // as an invalid QDate.
      if (v.toDate().isValid()) {
        out.append(char(kDate));
        // Julian days before the epoch are negative, so the number goes through ZigZag.
        PutVarint(out, ZigZag(v.toDate().toJulianDay()));
        return;
      }
      break;
    case QMetaType::QTime:
      if (v.toTime().isValid()) {
        out.append(char(kTime));
        PutVarint(out, quint64(v.toTime().msecsSinceStartOfDay()));
        return;
      }
      break;
    default:
      break;
  }
  // QDateTime, invalid dates and times, and every type the switch does not list end up here.
  PutStreamed(out, v);
}

QVariant Decode(const char* p) {
  const quint8 tag = quint8(*p++);
  switch (tag) {
    case kInvalid:
      return QVariant();
    case kNull:
      // Builds a null QVariant of the recorded type.
      return QVariant(QMetaType(int(GetVarint(p))));
    case kFalse:
      return QVariant(false);
    case kTrue:
      return QVariant(true);
    case kInt:
      return QVariant(int(UnZigZag(GetVarint(p))));
    case kUInt:
      return QVariant(uint(GetVarint(p)));
    case kLongLong:
      return QVariant(qlonglong(UnZigZag(GetVarint(p))));
    case kULongLong:
      return QVariant(qulonglong(GetVarint(p)));
    case kDouble:
      return QVariant(GetRaw<double>(p));
    case kFloat:
      return QVariant(GetRaw<float>(p));
    case kLatin1: {
      const qsizetype n = qsizetype(GetVarint(p));
      return QVariant(QString::fromLatin1(p, n));
    }
    case kUtf16: {
      const qsizetype n = qsizetype(GetVarint(p));
      QString s(n, Qt::Uninitialized);
      std::memcpy(s.data(), p, size_t(n) * 2);
      return QVariant(s);
    }
    case kBytes: {
      const qsizetype n = qsizetype(GetVarint(p));
      return QVariant(QByteArray(p, n));
    }
    case kDate:
      return QVariant(QDate::fromJulianDay(UnZigZag(GetVarint(p))));
    case kTime:
      return QVariant(QTime::fromMSecsSinceStartOfDay(int(GetVarint(p))));
    case kStreamed: {
      const qsizetype n = qsizetype(GetVarint(p));
      // Wraps the n bytes in place without copying them. The stream reads no further than those n
      // bytes.
      QDataStream stream(QByteArray::fromRawData(p, n));
      QVariant v;
      stream >> v;
      return v;
    }
    default:
      return QVariant();
  }
}

}  // namespace

void TRowBlock::Append(const QVector<QVariant>& row) {
  // The first row fixes the block's width. Later rows may be shorter, never longer.
  if (columns_ < 0) columns_ = int(row.size());
  if (row.size() > columns_)
    throw std::invalid_argument("a row of a block has more values than the block's first row");
  // Rows with no values have no offsets, so only rows_ counts them; RowCount reads rows_ in this
  // case.
  if (columns_ == 0) {
    ++rows_;
    return;
  }
  for (int c = 0; c < columns_; ++c) {
    // Each offset is taken before its value is encoded, so it points at that value's tag byte.
    offsets_.push_back(quint32(bytes_.size()));
    Encode(bytes_, c < row.size() ? row[c] : QVariant());
  }
}

QVariant TRowBlock::Value(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount()) return QVariant();
  // Values are stored row-major: with 3 columns, row 2 column 1 is offsets_[2*3+1] = offsets_[7].
  return Decode(bytes_.constData() + offsets_[size_t(row) * size_t(columns_) + size_t(column)]);
}

QVector<QVariant> TRowBlock::Row(int row) const {
  QVector<QVariant> values;
  if (row < 0 || row >= RowCount()) return values;
  values.reserve(ColumnCount());
  for (int c = 0; c < ColumnCount(); ++c) values.append(Value(row, c));
  return values;
}

void TRowBlock::Rewrite(const std::vector<QVector<QVariant>>& rows) {
  // The block's width is kept, so re-appended rows are checked against it rather than setting a
  // new one.
  const int columns = columns_;
  bytes_.clear();
  offsets_.clear();
  rows_ = 0;
  columns_ = columns;
  for (const QVector<QVariant>& r : rows) Append(r);
  Squeeze();
}

void TRowBlock::Replace(int row, const QVector<QVariant>& values) {
  if (row < 0 || row >= RowCount()) return;
  std::vector<QVector<QVariant>> rows;
  // Every row is decoded and re-encoded, because the new values' encoded size can differ and shift
  // all later offsets.
  for (int r = 0; r < RowCount(); ++r) rows.push_back(r == row ? values : Row(r));
  Rewrite(rows);
}

void TRowBlock::Remove(int row) {
  if (row < 0 || row >= RowCount()) return;
  if (columns_ <= 0) {
    --rows_;
    return;
  }
  std::vector<QVector<QVariant>> rows;
  for (int r = 0; r < RowCount(); ++r)
    if (r != row) rows.push_back(Row(r));
  Rewrite(rows);
}

void TRowBlock::Reverse() {
  const int n = RowCount();
  if (columns_ <= 0 || n < 2) return;
  // A row's values lie one after the other: rows move as whole byte runs,
  // without decoding a value.
  const size_t columns = size_t(columns_);
  QByteArray bytes;
  bytes.reserve(bytes_.size());
  std::vector<quint32> offsets;
  offsets.reserve(offsets_.size());
  for (int r = n - 1; r >= 0; --r) {
    const size_t first = size_t(r) * columns;
    const quint32 begin = offsets_[first];
    // A row ends where the next row's first value starts; the last row ends at the end of the
    // buffer.
    const quint32 end = r + 1 < n ? offsets_[first + columns] : quint32(bytes_.size());
    const quint32 at = quint32(bytes.size());
    // Each offset is moved by the row's new start. A row that began at 40 and is now placed at 0
    // has its value at 45 moved to 5.
    for (size_t c = 0; c < columns; ++c) offsets.push_back(offsets_[first + c] - begin + at);
    bytes.append(bytes_.constData() + begin, qsizetype(end - begin));
  }
  bytes_.swap(bytes);
  offsets_.swap(offsets);
}

void TRowBlock::Squeeze() {
  bytes_.squeeze();
  offsets_.shrink_to_fit();
}

qsizetype TRowBlock::HeapBytes() const {
  // Counts capacities, not sizes, so room reserved for rows not yet appended is included until
  // Squeeze.
  return bytes_.capacity() + qsizetype(offsets_.capacity() * sizeof(quint32));
}

}  // namespace strandix
