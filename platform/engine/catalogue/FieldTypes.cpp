#include "platform/engine/catalogue/FieldTypes.h"

#include <algorithm>

namespace strandix {

quint16 DisplayWidth(quint8 typeCode, int length, int precision) {
  switch (typeCode) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
      return quint16(std::clamp(length > 0 ? length : int(kUnboundedTextWidth), 1, 65535));
    case ftSmallint:
      return 6;  // -32768
    case ftWord:
      return 5;
    case ftInteger:
      return 11;  // -2147483648
    case ftAutoInc:
      return 11;
    case ftLargeint:
      return 20;  // -9223372036854775808
    case ftBoolean:
      return 5;  // "False"
    case ftFloat:
      return 24;  // 17 significant digits, sign, point, exponent
    case ftCurrency:
      return 20;
    case ftBCD:
      return quint16(precision > 0 ? std::min(precision + 2, 65535) : 32);  // sign, point
    case ftDate:
      return 10;  // yyyy-mm-dd
    case ftTime:
      return 8;  // hh:mm:ss
    case ftDateTime:
      return 19;  // yyyy-mm-dd hh:mm:ss
    case ftBytes:
    case ftVarBytes:
      return quint16(std::clamp(length > 0 ? length * 2 : 20, 1, 65535));
    default:
      return 10;  // large objects show a marker, not their content
  }
}

}  // namespace strandix
