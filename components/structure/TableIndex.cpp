/*
 * Keeps two hash maps over a table list, one by exact name and one by case-folded name, and
 * records the head and rule they were built for. Both maps are filled from the head, so the first
 * record in list order wins. find rebuilds them when either the head or the rule differs. It tries
 * the exact name, then the folded name, then walks the list so that records appended later are
 * still found.
 */
#include "components/structure/TableIndex.h"

namespace strandix {

void TTableIndex::build(TDepTableNode* head, TNameCase rule) {
  exact_.clear();
  folded_.clear();
  int count = 0;
  for (TDepTableNode* t = head; t; t = t->Next) ++count;
  exact_.reserve(count);
  if (rule != TNameCase::Sensitive) folded_.reserve(count);
  // The first in list order wins.
  for (TDepTableNode* t = head; t; t = t->Next) {
    if (!exact_.contains(t->TableName)) exact_.insert(t->TableName, t);
    if (rule == TNameCase::Sensitive) continue;
    const QString folded = FoldName(t->TableName, rule);
    if (!folded_.contains(folded)) folded_.insert(folded, t);
  }
  head_ = head;
  rule_ = rule;
  built_ = true;
}

// A hit found only by the walk clears built_, so the next find rebuilds the maps and includes the
// appended record.
TDepTableNode* TTableIndex::find(TDepTableNode* head, const QString& name, TNameCase rule) {
  if (!built_ || head != head_ || rule != rule_) build(head, rule);
  if (TDepTableNode* hit = exact_.value(name)) return hit;
  if (rule != TNameCase::Sensitive)
    if (TDepTableNode* hit = folded_.value(FoldName(name, rule))) return hit;
  // A record appended to the list after the index was built is still found.
  TDepTableNode* folded = nullptr;
  for (TDepTableNode* t = head; t; t = t->Next) {
    if (t->TableName == name) {
      built_ = false;
      return t;
    }
    if (!folded && rule != TNameCase::Sensitive && SameName(t->TableName, name, rule)) folded = t;
  }
  if (folded) built_ = false;
  return folded;
}

}  // namespace strandix
