// Loading the structure from its cache entry, falling back to the database
// when there is no usable entry. Loading writes nothing to the store.
#include <memory>

#include "components/model/TextHelpers.h"
#include "components/structure/CacheEntryNames.h"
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

// Appends to a record's own list, so that a failure part-way leaves nothing
// unowned.
void ReadLinks(TRegistry& reg, const QString& linksPath, TMasterLinkNode*& head) {
  TMasterLinkNode* tail = nullptr;
  for (const QString& p : ListEntryPaths(reg, linksPath)) {
    OpenExistingKey(reg, p);
    TMasterLinkNode* link = AppendNew(head, tail);
    link->DepField = reg.ReadString(QStringLiteral("DepField"));
    link->MastField = reg.ReadString(QStringLiteral("MastField"));
  }
}

// Fills a table record from its key. The record is released by the caller
// when this raises.
void ReadTable(TRegistry& reg, const QString& tablePath, TDepTableNode* t) {
  OpenExistingKey(reg, tablePath);
  if (reg.ValueExists(cache::SchemaValue)) {
    t->Schema = reg.ReadString(cache::SchemaValue);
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
  for (const QString& p : ListEntryPaths(reg, SubPath(tablePath, cache::Fields))) {
    OpenExistingKey(reg, p);
    TDepFieldNode* f = AppendNew(t->Fields, fieldTail);
    f->FieldName = reg.ReadString(QStringLiteral("FieldName"));
    f->FieldLabel = reg.ReadString(QStringLiteral("FieldLabel"));
    f->FieldType = quint8(reg.ReadInteger(QStringLiteral("FieldType")));
    f->Required = reg.ReadBool(QStringLiteral("Required"));
    f->Width = quint16(reg.ReadInteger(QStringLiteral("Width")));
    f->PrimaryKey = reg.ReadBool(QStringLiteral("PrimaryKey"));
    f->ForeignKey = reg.ReadBool(QStringLiteral("ForeignKey"));
    f->LinkKey = reg.ReadBool(QStringLiteral("LinkKey"));
  }
  if (!t->Fields) return;

  const QString orderPath = SubPath(tablePath, cache::OrderFields);
  OpenExistingKey(reg, orderPath);
  t->OrderDesc = reg.ReadBool(QStringLiteral("OrderDesc"));
  for (const QString& p : ListEntryPaths(reg, orderPath)) {
    OpenExistingKey(reg, p);
    t->OrderFields.append(reg.ReadString(QStringLiteral("FieldName")));
  }

  TMasterTableNode* masterTail = nullptr;
  for (const QString& p : ListEntryPaths(reg, SubPath(tablePath, cache::MasterTables))) {
    OpenExistingKey(reg, p);
    TMasterTableNode* r = AppendNew(t->MasterTables, masterTail);
    r->TableName = reg.ReadString(QStringLiteral("TableName"));
    r->AlreadyDone = reg.ReadBool(QStringLiteral("AlreadyDone"));
    r->DependentLinkName = reg.ReadString(QStringLiteral("DependentLinkName"));
    r->ReferenceConstraint = reg.ReadString(QStringLiteral("ReferenceConstraint"));
    ReadLinks(reg, SubPath(p, cache::Fields), r->Links);
  }
}

// The text a saved master-table node's InternalName carries after " : ".
QString MasterKeyText(const TMasterTableNode* r) {
  QStringList deps;
  for (const TMasterLinkNode* l = r->Links; l; l = l->Next) deps.append(l->DepField);
  return r->TableName + QStringLiteral(" (") + deps.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// A node is handed over only once all its values are read: a missing one
// raises before anything needs releasing.
TOwnedTree NewNode(TRegistry& reg, TTVNode* parent) {
  TOwnedTree n = NewRecord<TTVNode>();
  n->Parent = parent;
  n->name = reg.ReadString(QStringLiteral("name"));
  n->InternalName = reg.ReadString(QStringLiteral("InternalName"));
  n->StateIndex = qint8(reg.ReadInteger(QStringLiteral("StateIndex")));
  return n;
}

// Links node as the next sibling of last, whose list owns it from then on.
TTVNode* LinkSibling(TTVNode*& last, TOwnedTree node) {
  node->Prev = last;
  Attach(last->Next, std::move(node));
  return last = last->Next;
}

}  // namespace

// Children of node N (key at nodePath) that stands for table T. Nodes are
// linked into the tree as soon as they exist, so a failure part-way leaves
// nothing unowned.
static void ReadNodeChildren(const TDBStruct& s, TRegistry& reg, const QString& nodePath,
                             TTVNode* node, TDepTableNode* table) {
  const QString fieldsPath = SubPath(nodePath, cache::Fields);
  if (!reg.KeyExists(fieldsPath)) return;
  TTVNode* folder = NewIn(node->FirstChild);
  folder->name = folder->InternalName = FieldsFolderName;
  folder->StateIndex = nsFieldsFolder;
  folder->Parent = node;

  TTVNode* lastField = nullptr;
  for (const QString& p : ListEntryPaths(reg, fieldsPath)) {
    OpenExistingKey(reg, p);
    if (lastField) {
      LinkSibling(lastField, NewNode(reg, folder));
    } else {
      Attach(folder->FirstChild, NewNode(reg, folder));
      lastField = folder->FirstChild;
    }
  }

  TTVNode* last = folder;
  for (const QString& p : ListEntryPaths(reg, SubPath(nodePath, cache::MasterTables))) {
    OpenExistingKey(reg, p);
    TTVNode* m = LinkSibling(last, NewNode(reg, node));
    m->AliasNumber = StoredAliasNumber(m->InternalName);
    const QString key = TextAfter(m->InternalName, QStringLiteral(" : "));
    for (TMasterTableNode* r = table->MasterTables; r; r = r->Next)
      if (QString::compare(MasterKeyText(r), key, Qt::CaseInsensitive) == 0) {
        m->MasterTable = r;
        m->Table = s.FindTable(r->TableName);
        ReadNodeChildren(s, reg, p, m, m->Table);
        break;
      }
  }
}

// The record of table X that a master entry stands for: same master name
// (with case) and the same dependent fields as far as both lists go. X is the
// record read from the same table key (a lookup by name could find its case
// twin).
static TMasterTableNode* FindMasterTable(TRegistry& reg, const QString& entryPath,
                                         TDepTableNode* table) {
  OpenExistingKey(reg, entryPath);
  const QString masterName = reg.ReadString(QStringLiteral("TableName"));
  QStringList deps;
  for (const QString& p : ListEntryPaths(reg, SubPath(entryPath, cache::Fields))) {
    OpenExistingKey(reg, p);
    deps.append(reg.ReadString(QStringLiteral("DepField")));
  }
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

static void ReadTreeList(const TDBStruct& s, TRegistry& reg, const QString& entryPath,
                         TMasterTableNode* r) {
  TListTVNode* tail = r->TreeList;
  while (tail && tail->Next) tail = tail->Next;
  for (const QString& p : ListEntryPaths(reg, SubPath(entryPath, cache::TreeView))) {
    OpenExistingKey(reg, p);
    TListTVNode* item = AppendNew(r->TreeList, tail);
    item->FromSt = reg.ReadString(QStringLiteral("FromSt"));
    item->WhereSt = reg.ReadString(QStringLiteral("WhereSt"));
    item->TableName = reg.ReadString(QStringLiteral("TableName"));
    TTVNode* root = NewIn(item->Tree);
    root->name = reg.ReadString(QStringLiteral("Name"));
    root->StateIndex = qint8(reg.ReadInteger(QStringLiteral("StateIndex")));
    root->Table = s.FindTable(item->TableName);
    root->AliasNumber = 1;
    root->InternalName = RootKey(root->Table);
    ReadNodeChildren(s, reg, p, root, root->Table);
  }
}

TTableList TDBStruct::readTables(TRegistry& reg, const QString& tablesPath) {
  OpenExistingKey(reg, tablesPath);
  QStringList names;
  reg.GetKeyNames(names);
  TChainBuilder<TDepTableNode> tables;
  for (const QString& name : names) {
    TDepTableNode* t = tables.Append(NewRecord<TDepTableNode>());
    const QString tablePath = SubPath(tablesPath, name);
    // A key that is not the table's name holds the name (CacheTableKeys.h).
    OpenExistingKey(reg, tablePath);
    t->TableName =
        reg.ValueExists(cache::TableNameValue) ? reg.ReadString(cache::TableNameValue) : name;
    ReadTable(reg, tablePath, t);
  }
  if (tables.First()) CheckServerVersion();
  return tables.Take();
}

void TDBStruct::readTrees(TRegistry& reg, const QString& tablesPath) {
  OpenExistingKey(reg, tablesPath);
  QStringList names;
  reg.GetKeyNames(names);
  TDepTableNode* t = Tables();
  for (const QString& name : names) {
    if (!t) break;
    const QString tablePath = SubPath(tablesPath, name);
    const QString treePath = SubPath(tablePath, cache::TreeView);
    OpenExistingKey(reg, treePath);
    if (reg.KeyExists(SubPath(treePath, cache::Fields))) {
      OpenExistingKey(reg, treePath);
      TTVNode* root = NewIn(t->Tree);
      root->name = reg.ReadString(QStringLiteral("Name"));
      root->StateIndex = qint8(reg.ReadInteger(QStringLiteral("StateIndex")));
      root->Table = t;
      root->AliasNumber = 1;
      root->InternalName = RootKey(t);
      ReadNodeChildren(*this, reg, treePath, root, t);
    }
    const QString mastersPath = SubPath(tablePath, cache::MasterTables);
    if (reg.KeyExists(mastersPath))
      for (const QString& p : ListEntryPaths(reg, mastersPath))
        if (TMasterTableNode* r = FindMasterTable(reg, p, t)) ReadTreeList(*this, reg, p, r);
    t = t->Next;
  }
}

QString TDBStruct::CacheEntryPath() const {
  return SubPath(cache::ProductPath, CacheEntryKeyName(cacheKey_));
}

// Reads a cache entry: its options first, then the tables and their trees.
// False when the entry is of a release too old to hold the whole layout;
// its options are applied all the same. Each option is applied as soon as
// it is read, and what was read is kept in `read`.
bool TDBStruct::loadFromEntry(TRegistry& reg, const QString& entry, TStoredOptions& read) {
  OpenExistingKey(reg, SubPath(entry, cache::Options));
  SetShowPrimaryKeyFields(read.showPrimaryKeyFields = reg.ReadBool(cache::ShowPrimaryKeyFields));
  SetShowForeignKeyFields(read.showForeignKeyFields = reg.ReadBool(cache::ShowForeignKeyFields));
  SetPreFiltered(read.preFiltered = reg.ReadBool(cache::Prefiltered));
  SetSelection(read.selection = reg.ReadBool(cache::Selection));
  SetShowTree(read.showTree = reg.ReadBool(cache::ShowTree));
  SetTreeLocked(read.treeLocked = reg.ReadBool(cache::TreeLocked));
  SetShowSQL(read.showSQL = reg.ReadBool(cache::ShowSQL));
  SetOuterJoin(read.outerJoin = reg.ReadBool(cache::OuterJoin));
  read.extended = reg.ReadBool(cache::Extended);
  // Entries of release 1.38 and before lack parts of the layout.
  if (!reg.ValueExists(cache::Release) ||
      reg.ReadInteger(cache::Release) * 100 + reg.ReadInteger(cache::SubRelease) <= 138)
    return false;

  FreeTables();
  const QString tablesPath = SubPath(entry, cache::Tables);
  SetTables(readTables(reg, tablesPath));
  SetExtended(read.extended);
  readTrees(reg, tablesPath);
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
    const QString entry = CacheEntryPath();
    if (reg.KeyExists(entry)) {
      try {
        useEntry = loadFromEntry(reg, entry, read);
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
