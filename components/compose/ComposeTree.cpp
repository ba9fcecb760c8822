/*
 * Flattens a tree into a vector of items that refer to each other by index. Add appends an item
 * and links it into its parent's child list, so a parent must be added before its children.
 * ComposeTreeFromNodes adds the node records recursively in pre-order, putting the root at index
 * 0, which RootFieldItem relies on.
 */
#include "components/compose/ComposeTree.h"

#include "components/compose/NodeKeys.h"
#include "components/model/TextHelpers.h"

namespace strandix {

int TComposeTree::Add(TTVNode* node, int state, int parent, QTreeWidgetItem* item) {
  TComposeItem entry;
  entry.node = node;
  entry.state = state;
  entry.parent = parent;
  entry.item = item;
  items_.append(entry);
  const int index = int(items_.size()) - 1;
  // An item added with parent -1 joins no child list.
  if (parent >= 0) items_[parent].children.append(index);
  return index;
}

QList<int> TComposeTree::FieldItems(int tableIndex) const {
  QList<int> fields;
  for (int c : items_[tableIndex].children) {
    if (items_[c].state != nsFieldsFolder) continue;
    const QList<int>& below = items_[c].children;
    for (int k = 0; k < below.size(); ++k) {
      // Only a constraint in first place is skipped; one further down would be returned as a
      // field.
      if (k == 0 && items_[below[k]].state == nsConstraint) continue;
      fields.append(below[k]);
    }
    break;
  }
  return fields;
}

int TComposeTree::RootFieldItem(const QString& fieldName) const {
  if (items_.isEmpty()) return -1;
  for (int f : FieldItems(0))
    if (FieldOfColumn(items_[f].node->InternalName) == fieldName) return f;
  return -1;
}

namespace {
void AddNodes(TComposeTree& tree, TTVNode* node, int parent) {
  const int index = tree.Add(node, node->StateIndex, parent);
  for (TTVNode* c = node->FirstChild; c; c = c->Next) AddNodes(tree, c, index);
}
}  // namespace

TComposeTree ComposeTreeFromNodes(TTVNode* root) {
  TComposeTree tree;
  if (root) AddNodes(tree, root, -1);
  return tree;
}

}  // namespace strandix
