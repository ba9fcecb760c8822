// Writing the structure's cache entry in one store transaction: a failure
// part-way leaves no half-written entry behind.
#include <memory>

#include "components/structure/CacheEntryNames.h"
#include "components/structure/CacheStore.h"
#include "components/structure/DBStruct.h"

namespace strandix {

namespace {

void WriteNodeValues(TRegistry& reg, const TTVNode* n) {
  reg.WriteString(QStringLiteral("name"), n->name);
  reg.WriteString(QStringLiteral("InternalName"), n->InternalName);
  reg.WriteInteger(QStringLiteral("StateIndex"), n->StateIndex);
}

// The tree-node form of N into its own (open or creatable) key. A node whose
// children were never read (a saved master node that matched no reference)
// is written with empty "Fields" and "Master tables".
void WriteTreeNodeForm(TRegistry& reg, const QString& nodePath, const TTVNode* node) {
  reg.OpenKey(nodePath, true);
  reg.WriteString(QStringLiteral("Name"), node->name);
  reg.WriteInteger(QStringLiteral("StateIndex"), node->StateIndex);
  const QString mastersPath = SubPath(nodePath, cache::MasterTables);
  const QString fieldsPath = SubPath(nodePath, cache::Fields);
  reg.OpenKey(mastersPath, true);
  reg.OpenKey(fieldsPath, true);
  const TTVNode* folder = node->FirstChild;
  if (!folder) return;
  int n = 0;
  for (const TTVNode* c = folder->FirstChild; c; c = c->Next) {
    reg.OpenKey(SubPath(fieldsPath, EntryName(++n)), true);
    WriteNodeValues(reg, c);
  }
  n = 0;
  for (const TTVNode* m = folder->Next; m; m = m->Next) {
    const QString p = SubPath(mastersPath, EntryName(++n));
    reg.OpenKey(p, true);
    WriteNodeValues(reg, m);
    WriteTreeNodeForm(reg, p, m);
  }
}

void WriteMasterTable(TRegistry& reg, const QString& entryPath, const TMasterTableNode* r) {
  reg.OpenKey(entryPath, true);
  reg.WriteString(QStringLiteral("TableName"), r->TableName);
  reg.WriteBool(QStringLiteral("AlreadyDone"), r->AlreadyDone);
  reg.WriteString(QStringLiteral("ReferenceConstraint"), r->ReferenceConstraint);
  reg.WriteString(QStringLiteral("DependentLinkName"), r->DependentLinkName);
  const QString treesPath = SubPath(entryPath, cache::TreeView);
  reg.OpenKey(treesPath, true);
  int n = 0;
  for (const TListTVNode* item = r->TreeList; item; item = item->Next) {
    if (!item->Tree) continue;  // a context without a tree has nothing to restore
    const QString p = SubPath(treesPath, EntryName(++n));
    reg.OpenKey(p, true);
    reg.WriteString(QStringLiteral("TableName"), item->TableName);
    reg.WriteString(QStringLiteral("FromSt"), item->FromSt);
    reg.WriteString(QStringLiteral("WhereSt"), item->WhereSt);
    WriteTreeNodeForm(reg, p, item->Tree);
  }
  reg.OpenKey(SubPath(entryPath, cache::OrderFields), true);
  const QString linksPath = SubPath(entryPath, cache::Fields);
  reg.OpenKey(linksPath, true);
  n = 0;
  for (const TMasterLinkNode* l = r->Links; l; l = l->Next) {
    reg.OpenKey(SubPath(linksPath, EntryName(++n)), true);
    reg.WriteString(QStringLiteral("DepField"), l->DepField);
    reg.WriteString(QStringLiteral("MastField"), l->MastField);
  }
}

void WriteTable(TRegistry& reg, const QString& tablePath, const TDepTableNode* t) {
  const QString orderPath = SubPath(tablePath, cache::OrderFields);
  reg.OpenKey(orderPath, true);
  reg.WriteBool(QStringLiteral("OrderDesc"), t->OrderDesc);
  int n = 0;
  for (const QString& item : t->OrderFields) {
    reg.OpenKey(SubPath(orderPath, EntryName(++n)), true);
    reg.WriteString(QStringLiteral("FieldName"), item);
  }
  const QString fieldsPath = SubPath(tablePath, cache::Fields);
  reg.OpenKey(fieldsPath, true);
  n = 0;
  for (const TDepFieldNode* f = t->Fields; f; f = f->Next) {
    reg.OpenKey(SubPath(fieldsPath, EntryName(++n)), true);
    reg.WriteString(QStringLiteral("FieldName"), f->FieldName);
    reg.WriteString(QStringLiteral("FieldLabel"), f->FieldLabel);
    reg.WriteInteger(QStringLiteral("FieldType"), f->FieldType);
    reg.WriteBool(QStringLiteral("Required"), f->Required);
    reg.WriteInteger(QStringLiteral("Width"), f->Width);
    reg.WriteBool(QStringLiteral("PrimaryKey"), f->PrimaryKey);
    reg.WriteBool(QStringLiteral("ForeignKey"), f->ForeignKey);
    reg.WriteBool(QStringLiteral("LinkKey"), f->LinkKey);
  }
  const QString treePath = SubPath(tablePath, cache::TreeView);
  reg.OpenKey(treePath, true);
  if (t->Tree) WriteTreeNodeForm(reg, treePath, t->Tree);
  const QString mastersPath = SubPath(tablePath, cache::MasterTables);
  reg.OpenKey(mastersPath, true);
  n = 0;
  for (const TMasterTableNode* r = t->MasterTables; r; r = r->Next)
    WriteMasterTable(reg, SubPath(mastersPath, EntryName(++n)), r);
}

void DeleteEntry(TRegistry& reg, const QString& entry) {
  if (reg.KeyExists(entry) && !reg.DeleteKey(entry)) DeleteKeyTree(reg, entry);
}

}  // namespace

void TDBStruct::DeleteCacheEntry() {
  if (cacheKey_.isEmpty()) return;  // no entry of ours; never the product key itself
  TRegistry reg;
  if (!reg.OpenKey(cache::ProductPath, false)) return;
  DeleteEntry(reg, CacheEntryPath());
  reg.Commit();
}

void TDBStruct::SaveStructure() {
  if (!tables_ || cacheKey_.isEmpty()) return;
  const QString entry = CacheEntryPath();
  std::unique_ptr<TRegistry> reg;
  try {
    reg = std::make_unique<TRegistry>();
    reg->OpenKey(cache::ProductPath, true);
    DeleteEntry(*reg, entry);

    reg->OpenKey(SubPath(entry, cache::Options), true);
    reg->WriteInteger(cache::Release, Release());
    reg->WriteInteger(cache::SubRelease, SubRelease());
    reg->WriteBool(cache::ShowPrimaryKeyFields, showPrimaryKeyFields_);
    reg->WriteBool(cache::ShowForeignKeyFields, showForeignKeyFields_);
    reg->WriteBool(cache::Prefiltered, preFiltered_);
    reg->WriteBool(cache::Selection, selection_);
    reg->WriteBool(cache::ShowTree, showTree_);
    reg->WriteBool(cache::TreeLocked, treeLocked_);
    reg->WriteBool(cache::ShowSQL, showSQL_);
    reg->WriteBool(cache::OuterJoin, outerJoin_);
    reg->WriteBool(cache::Extended, extended_);

    const QString tablesPath = SubPath(entry, cache::Tables);
    reg->OpenKey(tablesPath, true);
    for (const TDepTableNode* t = tables_; t; t = t->Next) {
      const QString tablePath = SubPath(tablesPath, t->TableName);
      // Key names ignore case: a second table whose name differs only in
      // case would be merged into the first's key and corrupt it. Such a
      // database is not cached; it is read from the database each time.
      if (reg->KeyExists(tablePath))
        throw ERegistryException(
            QStringLiteral("Two tables named '%1' apart from case").arg(t->TableName));
      reg->OpenKey(tablePath, true);
      WriteTable(*reg, tablePath, t);
    }
    reg->Commit();
  } catch (const std::exception&) {
    // Nothing of a failed save may stay: drop the batch, then remove any
    // entry the store still holds (the old one, when the batch removed it).
    try {
      if (reg) reg->Rollback();
      TRegistry cleanup;
      if (cleanup.OpenKey(cache::ProductPath, false)) DeleteEntry(cleanup, entry);
      cleanup.Commit();
    } catch (const std::exception&) {
    }
  }
}

}  // namespace strandix
