// Field type codes 0-29 (their numbers are stored in the structure cache)
// and the display width each type gets when the catalogue gives no length.
#pragma once

#include <QtGlobal>

namespace strandix {

enum TFieldTypeCode : quint8 {
  ftUnknown = 0,
  ftString = 1,
  ftSmallint = 2,
  ftInteger = 3,
  ftWord = 4,
  ftBoolean = 5,
  ftFloat = 6,
  ftCurrency = 7,
  ftBCD = 8,
  ftDate = 9,
  ftTime = 10,
  ftDateTime = 11,
  ftBytes = 12,
  ftVarBytes = 13,
  ftAutoInc = 14,
  ftBlob = 15,
  ftMemo = 16,
  ftGraphic = 17,
  ftFmtMemo = 18,
  ftParadoxOle = 19,
  ftDBaseOle = 20,
  ftTypedBinary = 21,
  ftCursor = 22,
  ftFixedChar = 23,
  ftWideString = 24,
  ftLargeint = 25,
  ftADT = 26,
  ftArray = 27,
  ftReference = 28,
  ftDataSet = 29
};

// Width given to character columns whose type has no length (PostgreSQL
// text, SQLite TEXT).
inline constexpr quint16 kUnboundedTextWidth = 255;

// Display width in characters. length: declared character length (0 when
// none; for ftAutoInc the width of its integer type); precision: declared
// digits of a NUMERIC/DECIMAL (0 when none).
quint16 DisplayWidth(quint8 typeCode, int length = 0, int precision = 0);

}  // namespace strandix
