// The master-table tree as composition reads it: its items in depth-first
// pre-order, each with its node record, its state and, when it comes from a
// tree control, the control's item. A view reads its control; tools without
// widgets read the node records, whose states the control keeps equal.
#pragma once

#include <QList>
#include <QVector>

#include "components/model/TreeNode.h"

class QTreeWidgetItem;

namespace strandix {

struct TComposeItem {
  TTVNode* node = nullptr;
  int state = 0;
  int parent = -1;                  // index of the parent item; -1 for the root
  QTreeWidgetItem* item = nullptr;  // nullptr when read from node records
  QList<int> children;              // indexes, in sibling order
};

class TComposeTree {
 public:
  // Appends an item below parent (-1: the root); returns its index.
  int Add(TTVNode* node, int state, int parent, QTreeWidgetItem* item = nullptr);
  const TComposeItem& operator[](int i) const { return items_[i]; }
  int Count() const { return int(items_.size()); }
  bool IsEmpty() const { return items_.isEmpty(); }
  // The field items of a table item: the children of its "Fields" folder
  // without the constraint node.
  QList<int> FieldItems(int tableIndex) const;
  // The field item of the root whose key is key; -1 when none.
  int RootFieldItem(const QString& fieldName) const;

 private:
  QVector<TComposeItem> items_;
};

// The tree of node records below root (root's siblings excluded).
TComposeTree ComposeTreeFromNodes(TTVNode* root);

}  // namespace strandix
