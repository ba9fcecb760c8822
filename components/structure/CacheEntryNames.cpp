/*
 * Maps a 1-based position to its letter and round: 27 gives "A1".
 */
#include "components/structure/CacheEntryNames.h"

namespace strandix {

QString EntryName(int n) {
  return QChar(char16_t(u'A' + (n - 1) % 26)) + QString::number((n - 1) / 26);
}

}  // namespace strandix
