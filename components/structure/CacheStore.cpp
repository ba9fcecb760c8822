/*
 * Removes a key and its descendants, children first; a key that will not open is skipped.
 */
#include "components/structure/CacheStore.h"

namespace strandix {

void DeleteKeyTree(TRegistry& reg, const QString& path) {
  if (!reg.OpenKey(path, false)) return;
  QStringList names;
  reg.GetKeyNames(names);
  for (const QString& n : names) DeleteKeyTree(reg, SubPath(path, n));
  reg.DeleteKey(path);
}

}  // namespace strandix
