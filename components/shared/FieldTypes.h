// Field type codes. The numbers are written into the structure cache, so
// they never change.
#pragma once

#include <QtGlobal>

namespace strandix {

enum TFieldType : quint8 {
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
  ftDataSet = 29,
};

// False for the large-object kinds (ftBlob .. ftCursor), whose values are
// neither compared nor written as literals.
constexpr bool IsNonBlobType(int fieldType) { return fieldType < ftBlob || fieldType > ftCursor; }

}  // namespace strandix
