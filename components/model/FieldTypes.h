// Field type codes. The numbers are written into the structure cache, so
// they never change. The engine defines them once, for its catalogue
// readers; the components use the same enumeration.
#pragma once

#include "platform/engine/catalogue/FieldTypes.h"

namespace strandix {

using TFieldType = TFieldTypeCode;

// False for the large-object kinds (ftBlob .. ftCursor), whose values are
// neither compared nor written as literals.
constexpr bool IsNonBlobType(int fieldType) { return fieldType < ftBlob || fieldType > ftCursor; }

}  // namespace strandix
