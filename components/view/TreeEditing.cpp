// What the view does with the tree control's labels: an edited label is
// copied into the node and into the structure model (field labels,
// reference names, constraint texts, table labels); a clicked label leads
// to its column.
#include "components/browse/TreeViewCheck.h"
#include "components/compose/NodeKeys.h"
#include "components/structure/DBStruct.h"
#include "components/view/View.h"
#include "platform/data/Field.h"

namespace strandix {

void TView::TreeLabelEdited(QTreeWidgetItem* item, QString& text) {
  TTVNode* node = TTreeViewCheck::NodeOf(item);
  if (!node) return;
  TDBStruct& dbs = RequireDBStruct();
  const QString oldName = node->name;
  node->name = text;
  const int s = node->StateIndex;
  const TTVNode* grandparent = node->Parent ? node->Parent->Parent : nullptr;

  if (s == nsConstraint) {
    if (grandparent && grandparent->MasterTable)
      grandparent->MasterTable->ReferenceConstraint = text;
  } else if (IsFieldState(s)) {
    if (!grandparent || !grandparent->Table) return;
    TDepFieldNode* field = dbs.FindField(grandparent->Table, FieldOfColumn(node->InternalName));
    const bool ofRoot = grandparent && IsRootState(grandparent->StateIndex);
    if (field->FieldLabel == field->FieldName || ofRoot) field->FieldLabel = text;
    const int column = ColumnPosition(node->InternalName);
    if (column >= 0) Fields(column)->SetDisplayLabel(text);
  } else if (IsMasterState(s)) {
    if (node->MasterTable) node->MasterTable->DependentLinkName = text;
  } else if (IsRootState(s) && !InNavigation()) {
    if (dbs.OnChangeTableName) {
      QString passedOld = oldName;
      if (oldName == node->InternalName)
        if (const TDepTableNode* t = dbs.FindTableByTree(node)) passedOld = t->TableName;
      dbs.OnChangeTableName(passedOld, text);
    }
  }
}

void TView::TreeLabelClicked() {
  // Columns go by position, which a statement edited in the preview breaks.
  if (!OnTreeLabelClick || !ColumnCommandsBlocked().isEmpty()) return;
  const TTVNode* node = TTreeViewCheck::NodeOf(treeControl_->currentItem());
  if (!node) return;
  const int s = TTreeViewCheck::StateIndexOf(treeControl_->currentItem());
  const QStringList& keys = lists_.ColumnKeys;
  int position = -1;
  if (s >= nsFieldShown && s <= nsLinkKeyShown) {
    if (!lists_.HiddenColumns.contains(node->InternalName))
      position = int(keys.indexOf(node->InternalName));
  } else if (IsMasterState(s)) {
    const QString alias = AliasOfNode(node);
    for (int i = 0; i < keys.size() && position < 0; ++i)
      if (AliasOfColumn(keys[i]) == alias && !lists_.HiddenColumns.contains(keys[i])) position = i;
  }
  if (position >= 0 && position < keys.size()) OnTreeLabelClick(this, position);
}

}  // namespace strandix
