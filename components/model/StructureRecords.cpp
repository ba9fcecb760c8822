#include "components/model/StructureRecords.h"

namespace strandix {

TDepFieldNode* FieldNamed(const TDepTableNode* table, const QString& name, TNameCase rule) {
  for (TDepFieldNode* f = table->Fields; f; f = f->Next)
    if (f->FieldName == name) return f;
  if (rule == TNameCase::Sensitive) return nullptr;
  for (TDepFieldNode* f = table->Fields; f; f = f->Next)
    if (SameName(f->FieldName, name, rule)) return f;
  return nullptr;
}

void FreeTree(TTVNode* node) {
  // Children recursively (depth of the tree), siblings iteratively, so a
  // long row of siblings cannot exhaust the stack.
  while (node) {
    TTVNode* next = node->Next;
    FreeTree(node->FirstChild);
    delete node;
    node = next;
  }
}

void FreeTreeList(TListTVNode* first) {
  while (first) {
    TListTVNode* next = first->Next;
    FreeTree(first->Tree);
    delete first;
    first = next;
  }
}

void FreeLinks(TMasterLinkNode* first) {
  while (first) {
    TMasterLinkNode* next = first->Next;
    delete first;
    first = next;
  }
}

void FreeMasterTables(TMasterTableNode* first) {
  while (first) {
    TMasterTableNode* next = first->Next;
    FreeLinks(first->Links);
    FreeTreeList(first->TreeList);
    delete first;
    first = next;
  }
}

void FreeFields(TDepFieldNode* first) {
  while (first) {
    TDepFieldNode* next = first->Next;
    delete first;
    first = next;
  }
}

void FreeTable(TDepTableNode* table) {
  if (!table) return;
  FreeMasterTables(table->MasterTables);
  FreeTree(table->Tree);
  FreeFields(table->Fields);
  delete table;
}

void FreeTableList(TDepTableNode* first) {
  while (first) {
    TDepTableNode* next = first->Next;
    FreeTable(first);
    first = next;
  }
}

}  // namespace strandix
