// Path-based reading and writing of cache entries on a TRegistry: every key
// is opened by its absolute path, and a key the entry must have raises
// ERegistryException when it is missing (the loader then reads the database).
#pragma once

#include <QString>
#include <QStringList>

#include "platform/store/Registry.h"

namespace strandix {

inline QString SubPath(const QString& path, const QString& name) {
  return path + QLatin1Char('\\') + name;
}

// Opens an existing key or raises ERegistryException naming it.
void OpenExistingKey(TRegistry& reg, const QString& path);
// The paths of a stored list's elements, in position order (A0, B0, ...),
// up to the first missing position. The list key itself must exist.
QStringList ListEntryPaths(TRegistry& reg, const QString& listPath);
// Deletes a key's subkeys depth first, then the key.
void DeleteKeyTree(TRegistry& reg, const QString& path);

}  // namespace strandix
