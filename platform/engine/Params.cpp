/*
 * Keeps parameters as name/value pairs in insertion order, and every accessor finds a name by the
 * same linear, case-insensitive search.
 */
#include "platform/engine/Params.h"

namespace strandix {

namespace {
qsizetype indexOf(const QList<QPair<QString, QString>>& items, const QString& name) {
  for (qsizetype i = 0; i < items.size(); ++i)
    if (items[i].first.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}
}  // namespace

QString TParams::value(const QString& name) const {
  const qsizetype i = indexOf(items_, name);
  return i < 0 ? QString() : items_[i].second;
}

bool TParams::contains(const QString& name) const { return indexOf(items_, name) >= 0; }

// An existing name keeps its position and its first spelling, and only its value is replaced; a
// new name goes at the end.
void TParams::setValue(const QString& name, const QString& value) {
  const qsizetype i = indexOf(items_, name);
  if (i < 0)
    items_.append({name, value});
  else
    items_[i].second = value;
}

void TParams::remove(const QString& name) {
  const qsizetype i = indexOf(items_, name);
  if (i >= 0) items_.removeAt(i);
}

}  // namespace strandix
