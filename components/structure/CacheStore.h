// Paths of cache entries on a TRegistry: every key is opened by its
// absolute path.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/store/Registry.h"

namespace strandix {

inline QString SubPath(const QString& path, const QString& name) {
  return path + QLatin1Char('\\') + name;
}

// Deletes a key's subkeys depth first, then the key.
void DeleteKeyTree(TRegistry& reg, const QString& path);

}  // namespace strandix
