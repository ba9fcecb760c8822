/*
 * Builds a view's master-table tree of TTVNode records from the structure model. BuildTableTree
 * makes the root node with a fields folder, giving each field a state from its key role. It then
 * calls AddMasterNode for each master-table entry, which recurses through the master's own
 * entries, and the caller appends each returned node as the last child. An entry is skipped when
 * its table's PassCount has reached MaxPassInDepth, when its path equals the navigation path, or
 * when all table aliases are taken. Reset zeroes the counts and the alias counter; without it,
 * aliases continue from the previous build.
 */
#include "components/view/TreeBuilding.h"

#include <memory>

#include "components/shared/TextHelpers.h"
#include "components/structure/DBStruct.h"
#include "components/view/NodeKeys.h"

namespace strandix {

namespace {

// Frees a partly built tree through FreeTree if building throws; release() hands the finished tree
// to the caller.
struct TreeDeleter {
  void operator()(TTVNode* n) const { FreeTree(n); }
};
using TOwnedTree = std::unique_ptr<TTVNode, TreeDeleter>;

TTVNode* NewNode(const QString& name, const QString& key, int state) {
  auto* n = new TTVNode;
  n->name = name;
  n->InternalName = key;
  n->StateIndex = qint8(state);
  return n;
}

// PassCount of a table for as long as the subtree below it is built.
class TPassGuard {
 public:
  // The count rises on entry and falls on scope exit, so it equals how often the table lies on the
  // current build path.
  explicit TPassGuard(TDepTableNode* t) : t_(t) { ++t_->PassCount; }
  ~TPassGuard() { --t_->PassCount; }
  TPassGuard(const TPassGuard&) = delete;
  TPassGuard& operator=(const TPassGuard&) = delete;

 private:
  TDepTableNode* t_;
};

}  // namespace

// Walks to the end of the sibling chain, so appending costs time linear in the number of children.
void AppendChild(TTVNode* parent, TTVNode* child) {
  child->Parent = parent;
  child->Next = nullptr;
  TTVNode* last = parent->FirstChild;
  if (!last) {
    parent->FirstChild = child;
    child->Prev = nullptr;
    return;
  }
  while (last->Next) last = last->Next;
  last->Next = child;
  child->Prev = last;
}

TTreeBuilder::TTreeBuilder(const TDBStruct& dbStruct, const TTreeBuildSettings& settings)
    : dbStruct_(dbStruct), settings_(settings) {}

void TTreeBuilder::Reset() {
  for (TDepTableNode* t = dbStruct_.Tables(); t; t = t->Next) t->PassCount = 0;
  aliasCounter_ = 0;
}

// After Reset, the first alias is AliasText(1).
QString TTreeBuilder::NextAlias() {
  ++aliasCounter_;
  return AliasText(aliasCounter_);
}

TTVNode* TTreeBuilder::BuildTableTree(const QString& tableName) {
  TDepTableNode* table = dbStruct_.FindTable(tableName);
  const QString alias = NextAlias();
  const QString key = RootNodeKey(alias, tableName);
  TOwnedTree root(NewNode(key, key, nsTableShown));

  TTVNode* folder = NewNode(FieldsFolderName, FieldsFolderName, nsFieldsFolder);
  AppendChild(root.get(), folder);
  for (TDepFieldNode* f = table->Fields; f; f = f->Next) {
    int state = nsFieldShown;
    // In a navigation, a root foreign key named in OriginLinkFields is built hidden; any other
    // foreign key is shown.
    if (f->ForeignKey) {
      bool fixedByOrigin = false;
      if (settings_.InNavigation)
        for (const QString& link : settings_.OriginLinkFields)
          fixedByOrigin = fixedByOrigin || SameTextAscii(link, f->FieldName);
      state = fixedByOrigin ? nsForeignKeyHidden : nsForeignKeyShown;
    } else if (f->PrimaryKey) {
      state = nsPrimaryKeyShown;
    }
    AppendChild(folder, NewNode(f->FieldLabel, FieldKey(alias, f->FieldName), state));
  }

  // The root counts too: with MaxPassInDepth 2, a master equal to the root is built once below it,
  // and not a second time deeper in that branch.
  TPassGuard pass(table);
  for (TMasterTableNode* m = table->MasterTables; m; m = m->Next)
    if (TTVNode* master = AddMasterNode(root.get(), m, QString())) AppendChild(root.get(), master);
  return root.release();
}

TTVNode* TTreeBuilder::AddMasterNode(TTVNode* parent, TMasterTableNode* entry,
                                     const QString& path) {
  Q_UNUSED(parent);
  TDepTableNode* master = dbStruct_.FindTable(entry->TableName);
  if (master->PassCount >= settings_.MaxPassInDepth) return nullptr;
  // The entry's id is placed before its ancestors' path, nearest first, so entry B under entry A
  // gives "B;A;".
  const QString newPath = MasterEntryId(entry) + QLatin1Char(';') + path;
  if (settings_.InNavigation && newPath == settings_.NavigationPath) return nullptr;
  // Checked before NextAlias, so a skipped entry uses no alias and the quint8 counter stays at 255
  // or below.
  if (aliasCounter_ >= kMaxTableNodes) return nullptr;

  const QString alias = NextAlias();
  const QString key = MasterNodeKey(alias, entry);
  const int state =
      settings_.UncheckedAliases.contains(alias) ? nsMasterUnchecked : nsMasterChecked;
  TOwnedTree node(
      NewNode(entry->DependentLinkName.isEmpty() ? key : entry->DependentLinkName, key, state));
  node->MasterTable = entry;

  TTVNode* folder = NewNode(FieldsFolderName, FieldsFolderName, nsFieldsFolder);
  AppendChild(node.get(), folder);
  AppendChild(folder,
              NewNode(entry->ReferenceConstraint, entry->ReferenceConstraint, nsConstraint));
  for (TDepFieldNode* f = master->Fields; f; f = f->Next) {
    int fieldState = nsFieldShown;
    // LinkKey is tested first, so a link key that is also primary is hidden.
    if (f->LinkKey)
      fieldState = nsLinkKeyHidden;
    else if (f->PrimaryKey)
      fieldState = nsPrimaryKeyShown;
    else if (f->ForeignKey)
      fieldState = nsForeignKeyShown;
    AppendChild(folder, NewNode(f->FieldLabel, FieldKey(alias, f->FieldName), fieldState));
  }

  TPassGuard pass(master);
  for (TMasterTableNode* m = master->MasterTables; m; m = m->Next)
    if (TTVNode* sub = AddMasterNode(node.get(), m, newPath)) AppendChild(node.get(), sub);
  return node.release();
}

TTVNode* CopyTree(const TTVNode* node) {
  if (!node) return nullptr;
  auto* copy = new TTVNode;
  copy->name = node->name;
  copy->InternalName = node->InternalName;
  copy->StateIndex = node->StateIndex;
  copy->MasterTable = node->MasterTable;
  // These links still point into the source tree; only the copies' descendants and following
  // siblings are relinked below.
  copy->Parent = node->Parent;
  copy->Prev = node->Prev;
  copy->FirstChild = CopyTree(node->FirstChild);
  for (TTVNode* c = copy->FirstChild; c; c = c->Next) c->Parent = copy;
  copy->Next = CopyTree(node->Next);
  if (copy->Next) copy->Next->Prev = copy;
  return copy;
}

}  // namespace strandix
