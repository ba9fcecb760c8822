// Showing and hiding a view's columns and its table. The key options act on
// the open grid at once and on HiddenColumns for the next openings; a
// field's icon in the tree shows or hides its own column; the root's icon
// shows or hides the table in the table list. Columns are found by their
// position in ColumnKeys: a field name alone may stand for a column of the
// root and of a master alike.
#include <QPushButton>
#include <QTreeWidgetItemIterator>

#include "components/browse/TreeViewCheck.h"
#include "components/compose/NodeKeys.h"
#include "components/structure/DBStruct.h"
#include "components/view/View.h"
#include "platform/data/Field.h"
#include "platform/seam/Dialogs.h"

namespace strandix {

namespace {

const QString kEditedStatementBlocks = QStringLiteral(
    "The grid shows a statement edited in the SQL preview: its columns need not be those of the "
    "tree, so single columns cannot be shown or hidden from the tree. Open the table again to "
    "use the tree's icons.");

// The field item of the tree control whose key is columnKey.
const QTreeWidgetItem* FieldItemOfKey(TTreeViewCheck* tree, const QString& columnKey) {
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    const TTVNode* node = TTreeViewCheck::NodeOf(*it);
    if (node && IsFieldState(TTreeViewCheck::StateIndexOf(*it)) && node->InternalName == columnKey)
      return *it;
  }
  return nullptr;
}

// Hides or shows a batch of columns with one grid rebuild.
class TColumnBatch {
 public:
  explicit TColumnBatch(TDataSet& dataSet) : dataSet_(dataSet) { dataSet_.DisableControls(); }
  ~TColumnBatch() { dataSet_.EnableControls(); }
  TColumnBatch(const TColumnBatch&) = delete;
  TColumnBatch& operator=(const TColumnBatch&) = delete;

 private:
  TDataSet& dataSet_;
};

void Forget(QStringList& list, const QString& key) { list.removeAll(key); }
void Remember(QStringList& list, const QString& key) {
  if (!list.contains(key)) list.append(key);
}

}  // namespace

int TView::ColumnPosition(const QString& columnKey) const {
  if (!Active() || !fieldsLabelled_) return -1;
  const int i = int(lists_.ColumnKeys.indexOf(columnKey));
  return i < FieldCount() ? i : -1;
}

QString TView::ColumnCommandsBlocked() const {
  return Active() && !fieldsLabelled_ ? kEditedStatementBlocks : QString();
}

void TView::ShowKeyColumn(const QString& columnKey, bool shown) {
  // A field the person hid in the tree stays hidden whatever the options
  // say, as the next composition hides it.
  if (shown) {
    const QTreeWidgetItem* item = FieldItemOfKey(treeControl_, columnKey);
    if (item && IsHiddenFieldState(TTreeViewCheck::StateIndexOf(item))) return;
    Forget(lists_.HiddenColumns, columnKey);
  } else {
    Remember(lists_.HiddenColumns, columnKey);
  }
  const int i = ColumnPosition(columnKey);
  if (i >= 0) Fields(i)->SetVisible(shown);
}

void TView::SetShowPrimaryKeyFields(bool value) {
  if (value == options_.ShowPrimaryKeyFields) return;
  options_.ShowPrimaryKeyFields = value;
  if (treeControl_->topLevelItemCount() > 0 && lists_.HasPrimaryKey) {
    const QString root = AliasOfNode(TTreeViewCheck::NodeOf(treeControl_->topLevelItem(0)));
    TColumnBatch batch(*this);
    for (const QString& fieldName : lists_.KeyFields) {
      const QString key = FieldKey(root, fieldName);
      // A key column that is also a foreign key stays while foreign keys show.
      if (!value && options_.ShowForeignKeyFields && lists_.ForeignKeyColumns.contains(key))
        continue;
      ShowKeyColumn(key, value);
    }
  }
  Raise(OnSetShowPrimary);
}

void TView::SetShowForeignKeyFields(bool value) {
  if (value == options_.ShowForeignKeyFields) return;
  options_.ShowForeignKeyFields = value;
  QString root;
  if (treeControl_->topLevelItemCount() > 0)
    root = AliasOfNode(TTreeViewCheck::NodeOf(treeControl_->topLevelItem(0)));
  TColumnBatch batch(*this);
  for (const QString& key : lists_.ForeignKeyColumns) {
    // A foreign key of the table's own primary key stays while key columns
    // show; a master's column of the same name is another column.
    if (!value && options_.ShowPrimaryKeyFields && lists_.HasPrimaryKey &&
        AliasOfColumn(key) == root && lists_.KeyFields.contains(FieldOfColumn(key)))
      continue;
    ShowKeyColumn(key, value);
  }
  Raise(OnSetShowForeign);
}

void TView::TreeStateChanged(QTreeWidgetItem* item) {
  // The tree outlives the control's items: checks and hidden fields are
  // kept in the node records.
  const int state = TTreeViewCheck::StateIndexOf(item);
  TTVNode* node = TTreeViewCheck::NodeOf(item);
  if (IsFieldState(state)) {
    FieldStateChanged(item, node, state);
  } else if (IsMasterState(state)) {
    // A click on a locked tree changes no choice: there is nothing to apply.
    if (options_.TreeLocked) return;
    if (node) node->StateIndex = qint8(state);
    // A changed choice of master tables is applied with the OK button; the
    // query stays as it is until then.
    okButton_->show();
  } else if (IsRootState(state)) {
    RootStateChanged(item, node, state);
  } else if (node) {
    node->StateIndex = qint8(state);
  }
}

void TView::FieldStateChanged(QTreeWidgetItem* item, TTVNode* node, int state) {
  const bool shown = !IsHiddenFieldState(state);
  const QString blocked = ColumnCommandsBlocked();
  if (!blocked.isEmpty()) {
    // The click is undone: the icon keeps saying what the grid shows.
    if (node) TTreeViewCheck::SetStateIndex(item, node->StateIndex);
    Dialogs().showMessage(blocked);
    return;
  }
  if (node) node->StateIndex = qint8(state);
  int position = node ? ColumnPosition(node->InternalName) : -1;
  if (position >= 0) {
    if (shown)
      Forget(lists_.HiddenColumns, node->InternalName);
    else
      Remember(lists_.HiddenColumns, node->InternalName);
    Fields(position)->SetVisible(shown);
  }
  if (OnChangeFieldState) OnChangeFieldState(this, position, shown);
}

void TView::RootStateChanged(QTreeWidgetItem* item, TTVNode* node, int state) {
  const auto keepShown = [&] {
    TTreeViewCheck::SetStateIndex(item, nsTableShown);
    node->StateIndex = nsTableShown;
  };
  // A click on a locked tree changes nothing and asks nothing.
  if (!node || node->StateIndex == state) return;
  node->StateIndex = qint8(state);
  TDBStruct* dbs = dbStruct_.data();
  QString tableName = node->Table ? node->Table->TableName : QString();
  if (tableName.isEmpty() && dbs) tableName = dbs->TableNameOfTree(node);
  if (state == nsTableShown) {
    if (dbs && dbs->OnShowTable) dbs->OnShowTable(this, tableName);
    return;
  }
  // Hiding a table takes it out of the table list, which only the
  // extended mode allows, and only when the person agrees.
  if (!options_.Extended) {
    keepShown();
    return;
  }
  if (dbs && dbs->OnHideTable) {
    bool hidden = false;
    dbs->OnHideTable(this, tableName, hidden);
    if (!hidden) keepShown();
  }
}

}  // namespace strandix
