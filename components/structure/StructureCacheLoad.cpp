// Loading the structure from its cache entry, falling back to the database
// when there is no usable entry. Loading writes nothing to the store.
#include <memory>

#include "components/model/TextHelpers.h"
#include "components/structure/CacheEntryNames.h"
#include "components/structure/CacheEntryReader.h"
#include "components/structure/CacheKey.h"
#include "components/structure/CacheStore.h"
#include "components/structure/CacheTableKeys.h"
#include "components/structure/DBStruct.h"
#include "components/structure/StoredEntry.h"
#include "platform/seam/Dialogs.h"
#include "platform/store/StoreNotices.h"

namespace strandix {

namespace {

const QString kRootPrefix = QStringLiteral("t1 : ");

// The key of a root node: the table name in upper case, as trees are built.
QString RootKey(const TDepTableNode* t) { return kRootPrefix + t->TableName.toUpper(); }

// The alias number a stored table node's key begins with ("t12 : ...").
quint8 StoredAliasNumber(const QString& key) {
  bool ok = false;
  const int n = TextBefore(key, QStringLiteral(" : ")).mid(1).toInt(&ok);
  if (!ok || n < 1 || n > 255)
    throw ERegistryException(
        QStringLiteral("The tree node '%1' of the structure cache has no table alias").arg(key));
  return quint8(n);
}

// The text a saved master-table node's InternalName carries after " : ".
QString MasterKeyText(const TMasterTableNode* r) {
  QStringList deps;
  for (const TMasterLinkNode* l = r->Links; l; l = l->Next) deps.append(l->DepField);
  return r->TableName + QStringLiteral(" (") + deps.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Links node as the next sibling of last, whose list owns it from then on.
TTVNode* LinkSibling(TTVNode*& last, TOwnedTree node) {
  node->Prev = last;
  Attach(last->Next, std::move(node));
  return last = last->Next;
}

// Builds the model from an entry read in one pass: records are made straight
// from the flat keys and values, and share the entry's interned texts.
// Records are linked in as soon as they exist, so a failure part-way leaves
// nothing unowned.
class TEntryLoader {
 public:
  TEntryLoader(const TDBStruct& s, const TFlatSubtree& flat) : s_(s), r_(flat) {}

  TTableList readTables(int tablesKey) {
    TChainBuilder<TDepTableNode> tables;
    for (int key : r_.subkeys(tablesKey)) {
      TDepTableNode* t = tables.Append(NewRecord<TDepTableNode>());
      // A key that is not the table's name holds the name (CacheTableKeys.h).
      t->TableName = r_.has(key, tableNameValue_) ? r_.text(key, tableNameValue_) : r_.keyName(key);
      readTable(key, t);
    }
    return tables.Take();
  }

  // The n-th table key belongs to the n-th record.
  void readTrees(int tablesKey, TDepTableNode* t) {
    for (int key : r_.subkeys(tablesKey)) {
      if (!t) break;
      const int tree = r_.sub(key, cache::TreeView);
      if (r_.subIfAny(tree, cache::Fields) >= 0) {
        TTVNode* root = NewIn(t->Tree);
        root->name = r_.text(tree, rootName_);
        root->StateIndex = qint8(r_.number(tree, stateIndex_));
        root->Table = t;
        root->AliasNumber = 1;
        root->InternalName = RootKey(t);
        readNodeChildren(tree, root, t);
      }
      const int masters = r_.subIfAny(key, cache::MasterTables);
      if (masters >= 0)
        for (int entry : r_.entries(masters))
          if (TMasterTableNode* m = findMasterTable(entry, t)) readTreeList(entry, m);
      t = t->Next;
    }
  }

 private:
  using TName = TEntryReader::TName;

  void readTable(int key, TDepTableNode* t) {
    if (r_.has(key, schema_)) {
      t->Schema = r_.text(key, schema_);
    } else if (t->TableName.contains(u'.')) {
      // Written before the schema part was kept: where the table's own name
      // begins cannot be told from the text.
      throw ERegistryException(
          QStringLiteral("The structure cache does not say whether '%1' names a schema")
              .arg(t->TableName));
    }
    if (!t->Schema.isEmpty() && !t->TableName.startsWith(t->Schema + u'.'))
      throw ERegistryException(
          QStringLiteral("The schema '%1' of table '%2' in the structure cache is not its own")
              .arg(t->Schema, t->TableName));
    TDepFieldNode* fieldTail = nullptr;
    for (int e : r_.entries(r_.sub(key, cache::Fields))) {
      TDepFieldNode* f = AppendNew(t->Fields, fieldTail);
      f->FieldName = r_.text(e, fieldName_);
      f->FieldLabel = r_.text(e, fieldLabel_);
      f->FieldType = quint8(r_.number(e, fieldType_));
      f->Required = r_.flag(e, required_);
      f->Width = quint16(r_.number(e, width_));
      f->PrimaryKey = r_.flag(e, primaryKey_);
      f->ForeignKey = r_.flag(e, foreignKey_);
      f->LinkKey = r_.flag(e, linkKey_);
    }
    if (!t->Fields) return;

    const int order = r_.sub(key, cache::OrderFields);
    t->OrderDesc = r_.flag(order, orderDesc_);
    for (int e : r_.entries(order)) t->OrderFields.append(r_.text(e, fieldName_));

    TMasterTableNode* masterTail = nullptr;
    for (int e : r_.entries(r_.sub(key, cache::MasterTables))) {
      TMasterTableNode* m = AppendNew(t->MasterTables, masterTail);
      m->TableName = r_.text(e, tableName_);
      m->AlreadyDone = r_.flag(e, alreadyDone_);
      m->DependentLinkName = r_.text(e, dependentLinkName_);
      m->ReferenceConstraint = r_.text(e, referenceConstraint_);
      TMasterLinkNode* linkTail = nullptr;
      for (int l : r_.entries(r_.sub(e, cache::Fields))) {
        TMasterLinkNode* link = AppendNew(m->Links, linkTail);
        link->DepField = r_.text(l, depField_);
        link->MastField = r_.text(l, mastField_);
      }
    }
  }

  // A node is handed over only once all its values are read: a missing one
  // raises before anything needs releasing.
  TOwnedTree newNode(int key, TTVNode* parent) {
    TOwnedTree n = NewRecord<TTVNode>();
    n->Parent = parent;
    n->name = r_.text(key, nodeName_);
    n->InternalName = r_.text(key, internalName_);
    n->StateIndex = qint8(r_.number(key, stateIndex_));
    return n;
  }

  // Children of node N (stored at key) that stands for table T.
  void readNodeChildren(int key, TTVNode* node, TDepTableNode* table) {
    const int fields = r_.subIfAny(key, cache::Fields);
    if (fields < 0) return;
    TTVNode* folder = NewIn(node->FirstChild);
    folder->name = folder->InternalName = FieldsFolderName;
    folder->StateIndex = nsFieldsFolder;
    folder->Parent = node;

    TTVNode* lastField = nullptr;
    for (int e : r_.entries(fields)) {
      if (lastField) {
        LinkSibling(lastField, newNode(e, folder));
      } else {
        Attach(folder->FirstChild, newNode(e, folder));
        lastField = folder->FirstChild;
      }
    }

    TTVNode* last = folder;
    for (int e : r_.entries(r_.sub(key, cache::MasterTables))) {
      TTVNode* m = LinkSibling(last, newNode(e, node));
      m->AliasNumber = StoredAliasNumber(m->InternalName);
      const QString text = TextAfter(m->InternalName, QStringLiteral(" : "));
      for (TMasterTableNode* r = table->MasterTables; r; r = r->Next)
        if (QString::compare(MasterKeyText(r), text, Qt::CaseInsensitive) == 0) {
          m->MasterTable = r;
          m->Table = s_.FindTable(r->TableName);
          readNodeChildren(e, m, m->Table);
          break;
        }
    }
  }

  // The record of table X that a master entry stands for: same master name
  // (with case) and the same dependent fields as far as both lists go. X is
  // the record read from the same table key (a lookup by name could find
  // its case twin).
  TMasterTableNode* findMasterTable(int entry, TDepTableNode* table) {
    const QString masterName = r_.text(entry, tableName_);
    QStringList deps;
    for (int l : r_.entries(r_.sub(entry, cache::Fields))) deps.append(r_.text(l, depField_));
    for (TMasterTableNode* r = table->MasterTables; r; r = r->Next) {
      if (r->TableName != masterName) continue;
      bool same = true;
      int i = 0;
      for (TMasterLinkNode* l = r->Links; l && i < deps.size(); l = l->Next, ++i)
        if (l->DepField != deps[i]) {
          same = false;
          break;
        }
      if (same) return r;
    }
    return nullptr;
  }

  void readTreeList(int entry, TMasterTableNode* r) {
    TListTVNode* tail = r->TreeList;
    while (tail && tail->Next) tail = tail->Next;
    for (int e : r_.entries(r_.sub(entry, cache::TreeView))) {
      TListTVNode* item = AppendNew(r->TreeList, tail);
      item->FromSt = r_.text(e, fromSt_);
      item->WhereSt = r_.text(e, whereSt_);
      item->TableName = r_.text(e, tableName_);
      TTVNode* root = NewIn(item->Tree);
      root->name = r_.text(e, rootName_);
      root->StateIndex = qint8(r_.number(e, stateIndex_));
      root->Table = s_.FindTable(item->TableName);
      root->AliasNumber = 1;
      root->InternalName = RootKey(root->Table);
      readNodeChildren(e, root, root->Table);
    }
  }

  const TDBStruct& s_;
  TEntryReader r_;
  // The value names the entry is read by, looked up once.
  const TName tableNameValue_{r_, cache::TableNameValue};
  const TName schema_{r_, cache::SchemaValue};
  const TName fieldName_{r_, QStringLiteral("FieldName")};
  const TName fieldLabel_{r_, QStringLiteral("FieldLabel")};
  const TName fieldType_{r_, QStringLiteral("FieldType")};
  const TName required_{r_, QStringLiteral("Required")};
  const TName width_{r_, QStringLiteral("Width")};
  const TName primaryKey_{r_, QStringLiteral("PrimaryKey")};
  const TName foreignKey_{r_, QStringLiteral("ForeignKey")};
  const TName linkKey_{r_, QStringLiteral("LinkKey")};
  const TName orderDesc_{r_, QStringLiteral("OrderDesc")};
  const TName tableName_{r_, QStringLiteral("TableName")};
  const TName alreadyDone_{r_, QStringLiteral("AlreadyDone")};
  const TName dependentLinkName_{r_, QStringLiteral("DependentLinkName")};
  const TName referenceConstraint_{r_, QStringLiteral("ReferenceConstraint")};
  const TName depField_{r_, QStringLiteral("DepField")};
  const TName mastField_{r_, QStringLiteral("MastField")};
  const TName nodeName_{r_, QStringLiteral("name")};
  const TName rootName_{r_, QStringLiteral("Name")};
  const TName internalName_{r_, QStringLiteral("InternalName")};
  const TName stateIndex_{r_, QStringLiteral("StateIndex")};
  const TName fromSt_{r_, QStringLiteral("FromSt")};
  const TName whereSt_{r_, QStringLiteral("WhereSt")};
};

}  // namespace

QString TDBStruct::CacheEntryPath() const {
  return SubPath(cache::ProductPath, CacheEntryKeyName(cacheKey_));
}

// Reads a cache entry: its options first, then the tables and their trees.
// False when the entry is of a release too old to hold the whole layout;
// its options are applied all the same. Each option is applied as soon as
// it is read, and what was read is kept in `read`.
bool TDBStruct::loadFromEntry(const TFlatSubtree& entry, TStoredOptions& read) {
  const TEntryReader r(entry);
  const int options = r.sub(TFlatSubtree::kRoot, cache::Options);
  auto flag = [&](const QString& name) { return r.flag(options, TEntryReader::TName(r, name)); };
  SetShowPrimaryKeyFields(read.showPrimaryKeyFields = flag(cache::ShowPrimaryKeyFields));
  SetShowForeignKeyFields(read.showForeignKeyFields = flag(cache::ShowForeignKeyFields));
  SetPreFiltered(read.preFiltered = flag(cache::Prefiltered));
  SetSelection(read.selection = flag(cache::Selection));
  SetShowTree(read.showTree = flag(cache::ShowTree));
  SetTreeLocked(read.treeLocked = flag(cache::TreeLocked));
  SetShowSQL(read.showSQL = flag(cache::ShowSQL));
  SetOuterJoin(read.outerJoin = flag(cache::OuterJoin));
  read.extended = flag(cache::Extended);
  // Entries of release 1.38 and before lack parts of the layout.
  const TEntryReader::TName release(r, cache::Release), subRelease(r, cache::SubRelease);
  if (!r.has(options, release) ||
      r.number(options, release) * 100 + r.number(options, subRelease) <= 138)
    return false;

  FreeTables();
  const int tables = r.sub(TFlatSubtree::kRoot, cache::Tables);
  TEntryLoader loader(*this, entry);
  SetTables(loader.readTables(tables));
  if (Tables()) CheckServerVersion();
  SetExtended(read.extended);
  loader.readTrees(tables, Tables());
  return true;
}

void TDBStruct::readFromDatabase() {
  SetTables(ReadStructure());
  MarkLinkKeys();
}

void TDBStruct::ShowStoreNotices() {
  for (const QString& notice : TakeStoreNotices()) Dialogs().showMessage(notice);
}

void TDBStruct::LoadStructure() {
  bool useEntry = false;
  TStoredOptions read;
  try {
    TRegistry reg;
    if (reg.OpenKey(CacheEntryPath(), false)) {
      try {
        TFlatSubtree entry;
        reg.ReadFlat(entry);
        useEntry = loadFromEntry(entry, read);
      } catch (const ERegistryException&) {
        useEntry = false;  // an unusable entry: the database is read instead
      }
    }
  } catch (const ERegistryException& e) {
    // No store to read (another program's file, or none can be made): the
    // structure comes from the database, and the person is told why.
    PostStoreNotice(e.Message());
  }
  ShowStoreNotices();
  if (useEntry) {
    lastLoadSource_ = TStructureSource::Cache;
    stored_ = StoredEntryOf(Tables(), cacheKey_, read);
  } else {
    readFromDatabase();
  }
}

}  // namespace strandix
