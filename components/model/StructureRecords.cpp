/*
 * Releases the model's records through FreeChain, with one ReleaseOwned per record kind naming the
 * lists it frees; also finds a table's field by name and hands out reference identities.
 */
#include "components/model/StructureRecords.h"

#include <atomic>

namespace strandix {

TDepFieldNode* FieldNamed(const TDepTableNode* table, const QString& name, TNameCase rule) {
  // An exact spelling wins over a case-folded match, so asking for Field finds Field even when
  // FIELD comes first.
  for (TDepFieldNode* f = table->Fields; f; f = f->Next)
    if (f->FieldName == name) return f;
  if (rule == TNameCase::Sensitive) return nullptr;
  for (TDepFieldNode* f = table->Fields; f; f = f->Next)
    if (SameName(f->FieldName, name, rule)) return f;
  return nullptr;
}

void FreeTree(TTVNode* node) { FreeChain(node); }

void ReleaseOwned(TTVNode& node) { FreeChain(node.FirstChild); }

void ReleaseOwned(TListTVNode& context) { FreeChain(context.Tree); }

void ReleaseOwned(TMasterTableNode& reference) {
  FreeChain(reference.Links);
  FreeChain(reference.TreeList);
}

void ReleaseOwned(TDepTableNode& table) {
  FreeChain(table.MasterTables);
  FreeChain(table.Tree);
  FreeChain(table.Fields);
}

quint64 TMasterTableNode::NewReferenceIdentity() {
  // Atomic, so records made on any thread get distinct numbers; the first one handed out is 1.
  static std::atomic<quint64> last{0};
  return ++last;
}

}  // namespace strandix
