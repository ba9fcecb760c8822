/*
 * Maps MariaDB column types to the QMetaType that QMYSQL reports, and converts each text-protocol
 * value into a QVariant of that type. The cursor calls MariaDbColumnType once per column and then
 * MariaDbValue for every cell, passing in the type it got back. The two switches must therefore
 * agree: MariaDbValue decodes bits only for a BIT column that was typed ULongLong.
 */
#include "platform/engine/cursors/MariaDbValues.h"

#include <cstdint>

namespace strandix {

QMetaType::Type MariaDbColumnType(enum_field_types type, unsigned flags) {
  const bool isUnsigned = flags & UNSIGNED_FLAG;
  switch (type) {
    case MYSQL_TYPE_TINY:
      return isUnsigned ? QMetaType::UChar : QMetaType::Char;
    case MYSQL_TYPE_SHORT:
      return isUnsigned ? QMetaType::UShort : QMetaType::Short;
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
      return isUnsigned ? QMetaType::UInt : QMetaType::Int;
    case MYSQL_TYPE_YEAR:
      return QMetaType::Int;
    case MYSQL_TYPE_BIT:  // its bits as a number, never the raw bytes
    case MYSQL_TYPE_LONGLONG:
      return isUnsigned ? QMetaType::ULongLong : QMetaType::LongLong;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
      return QMetaType::Double;
    case MYSQL_TYPE_DATE:
      return QMetaType::QDate;
    case MYSQL_TYPE_TIME:
      return QMetaType::QTime;  // its text spans -838:59:59 to 838:59:59
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
      return QMetaType::QDateTime;
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_GEOMETRY:
    case MYSQL_TYPE_JSON:
      // BINARY_FLAG separates byte strings and blobs, which are kept as raw bytes, from character
      // ones, which are decoded as UTF-8.
      return (flags & BINARY_FLAG) ? QMetaType::QByteArray : QMetaType::QString;
    default:
      return QMetaType::QString;
  }
}

QVariant MariaDbValue(const MYSQL_FIELD& field, QMetaType::Type type, const char* text,
                      unsigned long length) {
  // NULL becomes a null QVariant of the column's type, not an invalid one.
  if (!text) return QVariant(QMetaType(type));
  if (field.type == MYSQL_TYPE_BIT && type == QMetaType::ULongLong) {
    // Bits arrive as big-endian bytes.
    uint64_t bits = 0;
    // A BIT(10) column has length 10, so at most (10+7)/8 = 2 bytes are read: 0x02 0x05 gives
    // 0x0205 = 517.
    for (unsigned long i = 0; i < (field.length + 7) / 8 && i < length; ++i)
      bits = (bits << 8) | static_cast<uint8_t>(text[i]);
    return QVariant::fromValue(bits);
  }
  if (type == QMetaType::QByteArray) return QByteArray(text, qsizetype(length));
  // Text that does not parse becomes 0 in the integer cases below, because QString's converters
  // return 0 on bad input.
  const QString value = QString::fromUtf8(text, qsizetype(length));
  switch (type) {
    case QMetaType::LongLong:
      return value.toLongLong();
    case QMetaType::ULongLong:
      return value.toULongLong();
    case QMetaType::Char:
    case QMetaType::Short:
    case QMetaType::Int:
      return value.toInt();
    case QMetaType::UChar:
    case QMetaType::UShort:
    case QMetaType::UInt:
      return value.toUInt();
    case QMetaType::Double:
      return value;  // exact text: high precision
    default:
      // Dates and times stay the server's text: QDateTime would round
      // microseconds into the next second, and a zero date is no QDate.
      return value;
  }
}

}  // namespace strandix
