/*
 * Builds a view's master-table tree in two passes. First, PlanMasters walks the master entries
 * level by level and records in admitted_ the paths that fit the node bound. Then BuildTableTree
 * and AddMasterNode build the nodes depth-first, creating only those paths and numbering aliases
 * in build order. A path is the chain of master entry ids from a node back to the root, each
 * followed by ';'. The depth rule counts how often a table stands on the current path: the plan
 * counts through its parent links, and the build through each table's PassCount, which TPassGuard
 * raises while a subtree is built.
 */
#include "components/compose/TreeBuilding.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "components/compose/NodeKeys.h"
#include "components/model/TextHelpers.h"
#include "components/structure/DBStruct.h"
#include "platform/engine/Drivers.h"

namespace strandix {

namespace {

TOwnedTree NewNode(const QString& name, const QString& key, int state) {
  TOwnedTree n = NewRecord<TTVNode>();
  n->name = name;
  n->InternalName = key;
  n->StateIndex = qint8(state);
  return n;
}

// PassCount of a table for as long as the subtree below it is built.
class TPassGuard {
 public:
  // PassCount is raised on entry and lowered on every exit, a throw included, so it counts only
  // the tables on the path being built.
  explicit TPassGuard(TDepTableNode* t) : t_(t) { ++t_->PassCount; }
  ~TPassGuard() { --t_->PassCount; }
  TPassGuard(const TPassGuard&) = delete;
  TPassGuard& operator=(const TPassGuard&) = delete;

 private:
  TDepTableNode* t_;
};

}  // namespace

// The child goes to the end of parent's child list. Its Prev is set to the former last child, or
// nullptr when it is the first child.
TTVNode* AppendChild(TTVNode* parent, TOwnedTree child) {
  Q_ASSERT(!child->Next);
  child->Parent = parent;
  TTVNode* last = parent->FirstChild;
  if (!last) {
    child->Prev = nullptr;
    Attach(parent->FirstChild, std::move(child));
    return parent->FirstChild;
  }
  while (last->Next) last = last->Next;
  child->Prev = last;
  Attach(last->Next, std::move(child));
  return last->Next;
}

// A missing driver, or a limit of zero or less, means no engine limit: maxJoinTables 61 gives 61,
// and 0 gives 255.
int TableNodeBound(const TDBStruct& dbStruct) {
  const TDriverInfo* driver = dbStruct.Driver();
  const int limit = driver ? driver->maxJoinTables : 0;
  return limit > 0 ? std::min(limit, kMaxTableNodes) : kMaxTableNodes;
}

TTreeBuilder::TTreeBuilder(const TDBStruct& dbStruct, const TTreeBuildSettings& settings)
    : dbStruct_(dbStruct), settings_(settings) {}

void TTreeBuilder::PlanMasters(TDepTableNode* root) {
  struct TPlanned {
    TDepTableNode* table;
    int parent;
    QString path;
  };
  // Entry 0 is the root. Each planned master keeps its parent's index and its path, which is the
  // entry's id prepended to the parent's path.
  QVector<TPlanned> planned{{root, -1, QString()}};
  // How often a table stands on the path from the root down to node i.
  auto passCount = [&](int i, const TDepTableNode* table) {
    int n = 0;
    for (; i >= 0; i = planned[i].parent) n += planned[i].table == table;
    return n;
  };
  // One node is kept for the root. MaxTableNodes 3 leaves room for 2, so with direct masters A, B
  // and C, A and B are admitted and C counts as left out.
  int room = std::clamp(settings_.MaxTableNodes, 1, kMaxTableNodes) - 1;
  admitted_.clear();
  leftOut_ = 0;
  // Level by level; within a level parents come in depth-first order and
  // their masters in list order, which is depth-first order again.
  QList<int> level{0};
  while (!level.isEmpty()) {
    QList<int> next;
    for (int i : level)
      for (TMasterTableNode* m = planned[i].table->MasterTables; m; m = m->Next) {
        TDepTableNode* master = dbStruct_.FindTable(m->TableName);
        // These are the same depth and navigation tests as AddMasterNode's, counting the tables
        // from the root down to node i, so the plan admits only paths the build would reach.
        if (passCount(i, master) >= settings_.MaxPassInDepth) continue;
        const QString path = MasterEntryId(m) + QLatin1Char(';') + planned[i].path;
        if (NavigationCuts(path)) continue;
        if (room == 0) {
          ++leftOut_;
          continue;
        }
        --room;
        admitted_.insert(path);
        planned.append({master, i, path});
        next.append(int(planned.size()) - 1);
      }
    level = next;
  }
  // planned_ makes AddMasterNode follow admitted_ instead of the alias counter; TPlanDone in
  // BuildTableTree clears it again.
  planned_ = true;
}

void TTreeBuilder::Reset() {
  for (TDepTableNode* t = dbStruct_.Tables(); t; t = t->Next) t->PassCount = 0;
  aliasCounter_ = 0;
}

QString TTreeBuilder::NextAlias() {
  ++aliasCounter_;
  return AliasText(aliasCounter_);
}

TOwnedTree TTreeBuilder::BuildTableTree(const QString& tableName) {
  return BuildTableTree(dbStruct_.FindTable(tableName));
}

TOwnedTree TTreeBuilder::BuildTableTree(TDepTableNode* table) {
  // Planning comes before any node is built. planDone clears planned_ on every exit, so a later
  // AddMasterNode called alone falls back to the counter bound.
  PlanMasters(table);
  struct TPlanDone {
    bool& planned;
    ~TPlanDone() { planned = false; }
  } planDone{planned_};
  const QString alias = NextAlias();
  const QString key = RootNodeKey(alias, table->TableName);
  TOwnedTree root = NewNode(key, key, nsTableShown);
  root->Table = table;
  root->AliasNumber = aliasCounter_;

  TTVNode* folder =
      AppendChild(root.get(), NewNode(FieldsFolderName, FieldsFolderName, nsFieldsFolder));
  for (TDepFieldNode* f = table->Fields; f; f = f->Next) {
    int state = nsFieldShown;
    // In a navigation, a root foreign key named in OriginLinkFields (compared case-insensitively)
    // is built hidden. A field that is both a foreign and a primary key counts as foreign.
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

  // The root's PassCount is raised before its masters are added, so a master entry leading back to
  // the root's table already counts it once.
  TPassGuard pass(table);
  for (TMasterTableNode* m = table->MasterTables; m; m = m->Next)
    if (TOwnedTree master = AddMasterNode(root.get(), m, QString()))
      AppendChild(root.get(), std::move(master));
  return root;
}

TOwnedTree TTreeBuilder::AddMasterNode(TTVNode* parent, TMasterTableNode* entry,
                                       const QString& path) {
  Q_UNUSED(parent);
  TDepTableNode* master = dbStruct_.FindTable(entry->TableName);
  if (master->PassCount >= settings_.MaxPassInDepth) return nullptr;
  const QString newPath = MasterEntryId(entry) + QLatin1Char(';') + path;
  if (NavigationCuts(newPath)) return nullptr;
  // In a planned build only admitted paths get a node. Otherwise building stops once the counter
  // reaches 255, the last alias an eight-bit counter can give.
  if (planned_ ? !admitted_.contains(newPath) : aliasCounter_ >= kMaxTableNodes) return nullptr;

  const QString alias = NextAlias();
  const QString key = MasterNodeKey(alias, entry);
  const int state =
      settings_.UncheckedAliases.contains(alias) ? nsMasterUnchecked : nsMasterChecked;
  TOwnedTree node =
      NewNode(entry->DependentLinkName.isEmpty() ? key : entry->DependentLinkName, key, state);
  node->MasterTable = entry;
  node->Table = master;
  node->AliasNumber = aliasCounter_;

  TTVNode* folder =
      AppendChild(node.get(), NewNode(FieldsFolderName, FieldsFolderName, nsFieldsFolder));
  AppendChild(folder,
              NewNode(entry->ReferenceConstraint, entry->ReferenceConstraint, nsConstraint));
  for (TDepFieldNode* f = master->Fields; f; f = f->Next) {
    int fieldState = nsFieldShown;
    // A link key is built hidden even when it is also a primary or foreign key.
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
    if (TOwnedTree sub = AddMasterNode(node.get(), m, newPath))
      AppendChild(node.get(), std::move(sub));
  return node;
}

// Recurses into both the first child and the next sibling. It relinks each copied child's Parent
// and each copied sibling's Prev to the copies.
TOwnedTree CopyTree(const TTVNode* node) {
  if (!node) return nullptr;
  TOwnedTree copy = NewRecord<TTVNode>();
  copy->name = node->name;
  copy->InternalName = node->InternalName;
  copy->StateIndex = node->StateIndex;
  copy->MasterTable = node->MasterTable;
  copy->Table = node->Table;
  copy->AliasNumber = node->AliasNumber;
  copy->Parent = node->Parent;
  copy->Prev = node->Prev;
  Attach(copy->FirstChild, CopyTree(node->FirstChild));
  for (TTVNode* c = copy->FirstChild; c; c = c->Next) c->Parent = copy.get();
  Attach(copy->Next, CopyTree(node->Next));
  if (copy->Next) copy->Next->Prev = copy.get();
  return copy;
}

// Only master-state children count, so the fields folder and the field nodes are skipped; a null
// root gives 0.
int TableNodeCount(const TTVNode* root) {
  int count = 0;
  for (const TTVNode* c = root ? root->FirstChild : nullptr; c; c = c->Next)
    if (IsMasterState(c->StateIndex)) count += TableNodeCount(c);
  return root ? count + 1 : 0;
}

bool KeptTreeUsable(const TDBStruct& dbStruct, const TTVNode* tree) {
  return tree && TableNodeCount(tree) <= TableNodeBound(dbStruct);
}

int LeftOutMasters(const TDBStruct& dbStruct, const TTVNode* root,
                   const TTreeBuildSettings& settings) {
  // Below the bound nothing was left out for lack of room, so 0 comes back without walking the
  // tree.
  if (!root || TableNodeCount(root) < std::clamp(settings.MaxTableNodes, 1, kMaxTableNodes))
    return 0;
  int leftOut = 0;
  QList<const TDepTableNode*> onPath;
  std::function<void(const TTVNode*, const QString&)> visit = [&](const TTVNode* node,
                                                                  const QString& path) {
    if (!node->Table) return;
    onPath.append(node->Table);
    QList<const TTVNode*> masters;
    for (const TTVNode* c = node->FirstChild; c; c = c->Next)
      if (IsMasterState(c->StateIndex)) masters.append(c);
    // Each master entry of a node's table either has a shown master node, which is then visited,
    // or it is counted when the depth rule over onPath and the navigation path would still admit
    // it.
    for (const TMasterTableNode* m = node->Table->MasterTables; m; m = m->Next) {
      const QString entryPath = MasterEntryId(m) + QLatin1Char(';') + path;
      const auto shown = std::find_if(masters.cbegin(), masters.cend(),
                                      [&](const TTVNode* c) { return c->MasterTable == m; });
      if (shown != masters.cend()) {
        visit(*shown, entryPath);
        continue;
      }
      const TDepTableNode* master = dbStruct.FindTable(m->TableName);
      if (onPath.count(master) >= settings.MaxPassInDepth) continue;
      if (settings.InNavigation && entryPath == settings.NavigationPath) continue;
      ++leftOut;
    }
    onPath.removeLast();
  };
  visit(root, QString());
  return leftOut;
}

}  // namespace strandix
