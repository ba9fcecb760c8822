// Writing the structure's cache entry in one store transaction: a failure
// part-way leaves no half-written entry behind. The entry is written whole
// when the store may hold anything else; otherwise only what changed since
// it was last read or written goes out, and a run that changed nothing
// writes nothing at all.
#include <memory>

#include "components/structure/CacheEntryNames.h"
#include "components/structure/CacheStore.h"
#include "components/structure/CacheTableKeys.h"
#include "components/structure/DBStruct.h"
#include "components/structure/StoredEntry.h"
#include "platform/store/StoreNotices.h"

namespace strandix {

namespace {

// What the writers below store, TableEntryDigest (StoredEntry.cpp) takes
// in: a value added here goes there too.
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

// Everything of table T under its key: its exact name when the key is not
// the name, the schema part of a name with a full stop (so that a load can
// tell "schema.table" from a table whose own name holds the full stop),
// then "OrderFields", "Fields", "Tree view" and "Master tables".
void WriteTable(TRegistry& reg, const QString& tablePath, const QString& keyName,
                const TDepTableNode* t) {
  reg.OpenKey(tablePath, true);
  if (keyName != t->TableName) reg.WriteString(cache::TableNameValue, t->TableName);
  if (t->TableName.contains(u'.')) reg.WriteString(cache::SchemaValue, t->Schema);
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

void WriteOptions(TRegistry& reg, const QString& optionsPath, const TStoredOptions& o, int release,
                  int subRelease) {
  reg.OpenKey(optionsPath, true);
  reg.WriteInteger(cache::Release, release);
  reg.WriteInteger(cache::SubRelease, subRelease);
  reg.WriteBool(cache::ShowPrimaryKeyFields, o.showPrimaryKeyFields);
  reg.WriteBool(cache::ShowForeignKeyFields, o.showForeignKeyFields);
  reg.WriteBool(cache::Prefiltered, o.preFiltered);
  reg.WriteBool(cache::Selection, o.selection);
  reg.WriteBool(cache::ShowTree, o.showTree);
  reg.WriteBool(cache::TreeLocked, o.treeLocked);
  reg.WriteBool(cache::ShowSQL, o.showSQL);
  reg.WriteBool(cache::OuterJoin, o.outerJoin);
  reg.WriteBool(cache::Extended, o.extended);
}

void DeleteEntry(TRegistry& reg, const QString& entry) {
  if (reg.KeyExists(entry) && !reg.DeleteKey(entry)) DeleteKeyTree(reg, entry);
}

// The store's table keys of the entry still are the ones we last wrote or
// read, in the same order: otherwise another program rewrote or removed the
// entry, and only a whole write leaves it complete.
bool TableKeysAsStored(TRegistry& reg, const QString& tablesPath,
                       const QVector<TStoredTable>& stored) {
  if (!reg.OpenKey(tablesPath, false)) return false;
  QStringList names;
  reg.GetKeyNamesOnly(names);
  if (names.size() != stored.size()) return false;
  for (qsizetype i = 0; i < names.size(); ++i)
    if (names[i] != stored[i].keyName) return false;
  return true;
}

}  // namespace

void TDBStruct::DeleteCacheEntry() {
  stored_ = TStoredEntry();
  if (cacheKey_.isEmpty()) return;  // no entry of ours; never the product key itself
  try {
    TRegistry reg;
    if (reg.OpenKey(cache::ProductPath, false)) {
      DeleteEntry(reg, CacheEntryPath());
      reg.Commit();
    }
  } catch (const ERegistryException& e) {
    // The entry stays; the person learns why the store cannot be changed.
    PostStoreNotice(e.Message());
  }
  ShowStoreNotices();
}

void TDBStruct::SaveStructure() {
  if (!Tables() || cacheKey_.isEmpty()) return;
  const TStoredEntry now = StoredEntryOf(Tables(), cacheKey_, currentOptions());
  // Written in place only over an entry this component knows, for the same
  // tables in the same order under the same keys.
  bool inPlace =
      stored_.known && stored_.cacheKey == cacheKey_ && stored_.tables.size() == now.tables.size();
  QVector<qsizetype> changed;
  for (qsizetype i = 0; inPlace && i < now.tables.size(); ++i) {
    const TStoredTable& was = stored_.tables[i];
    const TStoredTable& is = now.tables[i];
    if (was.record != is.record || was.keyName != is.keyName)
      inPlace = false;
    else if (was.digest != is.digest)
      changed.append(i);
  }
  const bool optionsChanged = !(stored_.options == now.options);
  if (inPlace && changed.isEmpty() && !optionsChanged) return;  // nothing to write

  const QString entry = CacheEntryPath();
  const QString tablesPath = SubPath(entry, cache::Tables);
  std::unique_ptr<TRegistry> reg;
  try {
    reg = std::make_unique<TRegistry>();
    reg->OpenKey(cache::ProductPath, true);
    if (inPlace && !(reg->KeyExists(SubPath(entry, cache::Options)) &&
                     TableKeysAsStored(*reg, tablesPath, stored_.tables)))
      inPlace = false;
    if (inPlace) {
      if (optionsChanged)
        WriteOptions(*reg, SubPath(entry, cache::Options), now.options, Release(), SubRelease());
      for (qsizetype i : changed) {
        const TStoredTable& t = now.tables[i];
        const QString tablePath = SubPath(tablesPath, t.keyName);
        // The key stays where it is: tables are read back in key order.
        for (const QString& part :
             {cache::OrderFields, cache::Fields, cache::TreeView, cache::MasterTables})
          reg->DeleteKey(SubPath(tablePath, part));
        WriteTable(*reg, tablePath, t.keyName, t.record);
      }
    } else {
      DeleteEntry(*reg, entry);
      WriteOptions(*reg, SubPath(entry, cache::Options), now.options, Release(), SubRelease());
      reg->OpenKey(tablesPath, true);
      for (const TStoredTable& t : now.tables) {
        const QString tablePath = SubPath(tablesPath, t.keyName);
        // Keys are made to differ; a clash would merge two tables into one.
        if (reg->KeyExists(tablePath))
          throw ERegistryException(
              QStringLiteral("Two tables share the cache key '%1'").arg(t.keyName));
        WriteTable(*reg, tablePath, t.keyName, t.record);
      }
    }
    reg->Commit();
    stored_ = now;
  } catch (const std::exception& e) {
    stored_ = TStoredEntry();
    // Nothing of a failed save may stay: drop the batch, then remove any
    // entry the store still holds (the old one, when the batch removed it).
    // The next connection reads the structure from the database.
    const auto* registryError = dynamic_cast<const ERegistryException*>(&e);
    const QString why = registryError ? registryError->Message() : QString::fromLocal8Bit(e.what());
    if (!reg)
      PostStoreNotice(why);     // no store to use: the same words as when loading
    else if (!reg->ReadOnly())  // a store that is only read was told when opened
      PostStoreNotice(
          QStringLiteral("The structure of %1 could not be saved in the settings store: %2")
              .arg(DisplayName(), why));
    try {
      if (reg) reg->Rollback();
      TRegistry cleanup;
      if (cleanup.OpenKey(cache::ProductPath, false)) DeleteEntry(cleanup, entry);
      cleanup.Commit();
    } catch (const std::exception&) {
      // The store refuses even that: its notice says why.
    }
  }
  ShowStoreNotices();
}

}  // namespace strandix
