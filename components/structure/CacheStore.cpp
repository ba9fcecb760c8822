#include "components/structure/CacheStore.h"

#include <QSet>

#include "components/structure/CacheEntryNames.h"

namespace strandix {

void OpenExistingKey(TRegistry& reg, const QString& path) {
  if (!reg.OpenKey(path, false))
    throw ERegistryException(QStringLiteral("Missing key %1 in the structure cache").arg(path));
}

QStringList ListEntryPaths(TRegistry& reg, const QString& listPath) {
  OpenExistingKey(reg, listPath);
  QStringList names;
  reg.GetKeyNames(names);
  QSet<QString> present;
  for (const QString& n : names) present.insert(n.toUpper());
  QStringList paths;
  // Position order, whatever order the store enumerates in.
  for (int n = 1; n <= names.size(); ++n) {
    const QString name = EntryName(n);
    if (!present.contains(name)) break;
    paths.append(SubPath(listPath, name));
  }
  return paths;
}

void DeleteKeyTree(TRegistry& reg, const QString& path) {
  if (!reg.OpenKey(path, false)) return;
  QStringList names;
  reg.GetKeyNames(names);
  for (const QString& n : names) DeleteKeyTree(reg, SubPath(path, n));
  reg.DeleteKey(path);
}

}  // namespace strandix
