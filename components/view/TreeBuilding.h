// Building a view's master-table tree from the structure model: the root
// table with its fields, then one master node per foreign key, recursively,
// as far as the depth rule (MaxPassInDepth) and the navigation path allow.
// No widgets: the command-line tool builds trees too.
#pragma once

#include <QString>
#include <QStringList>

#include "components/shared/StructureRecords.h"

namespace strandix {

class TDBStruct;

// Aliases are "t1" to "t255": a tree takes at most this many table nodes.
// Master entries beyond it are skipped like those the depth rule cuts (no
// node, no alias), so the alias counter never wraps onto a used alias.
inline constexpr int kMaxTableNodes = 255;

struct TTreeBuildSettings {
  quint8 MaxPassInDepth = 2;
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
  TTVNode* BuildTableTree(const QString& tableName);
  // The new master node below parent, or nullptr when a rule skips the entry.
  TTVNode* AddMasterNode(TTVNode* parent, TMasterTableNode* entry, const QString& path);

  quint8 AliasCounter() const { return aliasCounter_; }

 private:
  QString NextAlias();

  const TDBStruct& dbStruct_;
  const TTreeBuildSettings& settings_;
  quint8 aliasCounter_ = 0;
};

// Links child as the last child of parent.
void AppendChild(TTVNode* parent, TTVNode* child);

// Deep copy of node, its descendants and its following siblings; parent and
// previous-sibling links of node itself are copied as they are.
TTVNode* CopyTree(const TTVNode* node);

}  // namespace strandix
