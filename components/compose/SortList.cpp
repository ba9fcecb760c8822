/*
 * Each mutator changes the items and then calls Changed once. Only Clear returns early: on an
 * empty list it notifies nothing.
 */
#include "components/compose/SortList.h"

namespace strandix {

void TSortList::Assign(const QStringList& items) {
  items_ = items;
  Changed();
}

void TSortList::Clear() {
  if (items_.isEmpty()) return;
  items_.clear();
  Changed();
}

void TSortList::Add(const QString& item) {
  items_.append(item);
  Changed();
}

void TSortList::Insert(int index, const QString& item) {
  items_.insert(index, item);
  Changed();
}

void TSortList::Delete(int index) {
  items_.removeAt(index);
  Changed();
}

}  // namespace strandix
