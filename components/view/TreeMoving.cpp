// The "Move current node up" and "Move current node down" buttons: fields
// move among fields and master nodes among master nodes, in the node
// records and in the control alike, which changes the column and join
// order of the next composition.
#include <QPushButton>

#include "components/browse/TreeViewCheck.h"
#include "components/compose/NodeKeys.h"
#include "components/view/View.h"

namespace strandix {

namespace {

// Swaps a node with its next sibling in the record tree.
void SwapWithNext(TTVNode* a) {
  TTVNode* b = a->Next;
  TTVNode* before = a->Prev;
  TTVNode* after = b->Next;
  if (before)
    before->Next = b;
  else if (a->Parent)
    a->Parent->FirstChild = b;
  b->Prev = before;
  b->Next = a;
  a->Prev = b;
  a->Next = after;
  if (after) after->Prev = a;
}

bool Movable(const QTreeWidgetItem* item) {
  return item && item->parent() && !IsFixedState(TTreeViewCheck::StateIndexOf(item));
}

// A neighbour the item may pass: it exists and is no folder or constraint.
bool Passable(const QTreeWidgetItem* neighbour) {
  if (!neighbour) return false;
  const int s = TTreeViewCheck::StateIndexOf(neighbour);
  return s != nsFieldsFolder && s != nsConstraint;
}

QTreeWidgetItem* Sibling(QTreeWidgetItem* item, int offset) {
  QTreeWidgetItem* parent = item->parent();
  const int at = parent->indexOfChild(item) + offset;
  return at >= 0 && at < parent->childCount() ? parent->child(at) : nullptr;
}

}  // namespace

void TView::UpdateMoveButtons() {
  QTreeWidgetItem* item = treeControl_->currentItem();
  const bool can = !options_.TreeLocked && Movable(item);
  upButton_->setEnabled(can && Passable(Sibling(item, -1)));
  downButton_->setEnabled(can && Passable(Sibling(item, +1)));
}

void TView::MoveCurrentNodeUp() {
  QTreeWidgetItem* item = treeControl_->currentItem();
  if (options_.TreeLocked || !Movable(item) || !Passable(Sibling(item, -1))) return;
  TTVNode* node = TTreeViewCheck::NodeOf(item);
  if (node && node->Prev) SwapWithNext(node->Prev);
  QTreeWidgetItem* parent = item->parent();
  const int at = parent->indexOfChild(item);
  parent->takeChild(at);
  parent->insertChild(at - 1, item);
  treeControl_->setCurrentItem(item);
  ExpandTableNodes(item);
  UpdateMoveButtons();
  okButton_->show();
}

void TView::MoveCurrentNodeDown() {
  QTreeWidgetItem* item = treeControl_->currentItem();
  if (options_.TreeLocked || !Movable(item) || !Passable(Sibling(item, +1))) return;
  TTVNode* node = TTreeViewCheck::NodeOf(item);
  if (node && node->Next) SwapWithNext(node);
  QTreeWidgetItem* parent = item->parent();
  const int at = parent->indexOfChild(item);
  parent->takeChild(at);
  parent->insertChild(at + 1, item);
  treeControl_->setCurrentItem(item);
  ExpandTableNodes(item);
  UpdateMoveButtons();
  okButton_->show();
}

}  // namespace strandix
