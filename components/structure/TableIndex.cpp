#include "components/structure/TableIndex.h"

#include "components/shared/TextHelpers.h"

namespace strandix {

void TTableIndex::build(TDepTableNode* head) {
  byName_.clear();
  int count = 0;
  for (TDepTableNode* t = head; t; t = t->Next) ++count;
  byName_.reserve(count);
  for (TDepTableNode* t = head; t; t = t->Next) {
    const QString key = UpperAscii(t->TableName);
    if (!byName_.contains(key)) byName_.insert(key, t);  // the first in list order wins
  }
  head_ = head;
  built_ = true;
}

TDepTableNode* TTableIndex::find(TDepTableNode* head, const QString& name) {
  if (!built_ || head != head_) build(head);
  if (TDepTableNode* hit = byName_.value(UpperAscii(name))) return hit;
  // A record appended to the list after the index was built is still found.
  for (TDepTableNode* t = head; t; t = t->Next)
    if (SameTextAscii(t->TableName, name)) {
      built_ = false;
      return t;
    }
  return nullptr;
}

}  // namespace strandix
