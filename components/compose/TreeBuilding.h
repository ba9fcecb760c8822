// Building a view's master-table tree from the structure model: the root
// table with its fields, then one master node per foreign key, recursively,
// as far as the depth rule (MaxPassInDepth) and the navigation path allow.
// No widgets: the command-line tool builds trees too.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include "components/model/StructureRecords.h"

namespace strandix {

class TDBStruct;

// Aliases are "t1" to "t255": a tree takes at most this many table nodes.
// Master entries beyond the bound are skipped like those the depth rule
// cuts (no node, no alias), so the alias counter never wraps onto a used
// alias.
inline constexpr int kMaxTableNodes = 255;

// The table nodes a tree of this database may have: the engine's join
// limit, and never more than kMaxTableNodes.
int TableNodeBound(const TDBStruct& dbStruct);

struct TTreeBuildSettings {
  quint8 MaxPassInDepth = 2;
  // The most table nodes, the root included. When the masters the depth
  // rule admits are more, those nearer the root are kept: all masters of
  // one depth before any of the next, and of one depth those met first in
  // depth-first order. A direct master is thus never left out while a
  // deeper one is kept; aliases still run in depth-first order.
  int MaxTableNodes = kMaxTableNodes;
  // Master nodes with these aliases are built unchecked.
  QStringList UncheckedAliases;
  // Navigation context: in a navigation, the branch whose path equals
  // NavigationPath is left out and the root's foreign-key fields named in
  // OriginLinkFields are built hidden.
  bool InNavigation = false;
  QString NavigationPath;
  QStringList OriginLinkFields;
};

class TTreeBuilder {
 public:
  TTreeBuilder(const TDBStruct& dbStruct, const TTreeBuildSettings& settings);

  // Zeroes every table's PassCount and the alias counter.
  void Reset();
  // The root of a new tree for the table; on failure nothing is left allocated.
  TOwnedTree BuildTableTree(TDepTableNode* table);
  TOwnedTree BuildTableTree(const QString& tableName);
  // The new master node below parent, or nullptr when a rule skips the entry.
  TOwnedTree AddMasterNode(TTVNode* parent, TMasterTableNode* entry, const QString& path);

  quint8 AliasCounter() const { return aliasCounter_; }
  // Masters the depth rule admits but MaxTableNodes left out of the last
  // tree built: those whose dependent table is in the tree.
  int LeftOutMasters() const { return leftOut_; }

 private:
  QString NextAlias();
  // Chooses, level by level, the masters the tree will hold.
  void PlanMasters(TDepTableNode* root);
  bool NavigationCuts(const QString& path) const {
    return settings_.InNavigation && path == settings_.NavigationPath;
  }

  const TDBStruct& dbStruct_;
  const TTreeBuildSettings& settings_;
  quint8 aliasCounter_ = 0;
  bool planned_ = false;
  QSet<QString> admitted_;  // paths of the masters the tree holds
  int leftOut_ = 0;
};

// Masters that the depth and navigation rules admit below the table nodes
// of a tree but that have no node there, when the tree has as many table
// nodes as its bound: how many the bound left out.
int LeftOutMasters(const TDBStruct& dbStruct, const TTVNode* root,
                   const TTreeBuildSettings& settings);
// How many table nodes (root and masters) a tree has.
int TableNodeCount(const TTVNode* root);
// Whether the tree kept with a table can be shown and composed as it is:
// false when there is none, or when it was kept from before the engine's
// join limit was known and holds more tables than this database joins.
bool KeptTreeUsable(const TDBStruct& dbStruct, const TTVNode* tree);

// Links child (a node without siblings) as the last child of parent, which
// owns it from then on; returns it.
TTVNode* AppendChild(TTVNode* parent, TOwnedTree child);

// Deep copy of node, its descendants and its following siblings; parent and
// previous-sibling links of node itself are copied as they are.
TOwnedTree CopyTree(const TTVNode* node);

}  // namespace strandix
