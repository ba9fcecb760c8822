// A view's tree: building, the per-table and per-navigation caches, and
// bringing a tree into the tree control.
#include <QLabel>
#include <QWidget>

#include "components/browse/TreeViewCheck.h"
#include "components/compose/NodeKeys.h"
#include "components/model/TextHelpers.h"
#include "components/structure/DBStruct.h"
#include "components/view/View.h"

namespace strandix {

// Gathers the builder's limits and the navigation context from the view's current state;
// MaxTableNodes is set only when a structure is loaded, otherwise the settings' own default stays.
TTreeBuildSettings TView::BuildSettings() const {
  TTreeBuildSettings s;
  s.MaxPassInDepth = maxPassInDepth_;
  if (dbStruct_) s.MaxTableNodes = TableNodeBound(*dbStruct_);
  s.UncheckedAliases = lists_.UncheckedAliases;
  s.InNavigation = InNavigation();
  s.NavigationPath = lists_.NavigationPath;
  s.OriginLinkFields = NavigationOriginFields;
  return s;
}

// A fresh builder is made for each call, so each tree reflects the settings as they stand now.
TOwnedTree TView::BuildTableTree(TDepTableNode* table) {
  const TTreeBuildSettings settings = BuildSettings();
  TTreeBuilder builder(RequireDBStruct(), settings);
  builder.Reset();
  return builder.BuildTableTree(table);
}

void TView::SetCaption() {
  treeWindow_->setWindowTitle(QStringLiteral("Master Tables of ") + tableName_);
}

TOwnedTree TView::RebuildTree() {
  // Going back keeps the earlier list of unchecked aliases, so the rebuilt tree repeats those
  // choices; otherwise the tree is built with none unchecked.
  if (!GoingBack) lists_.UncheckedAliases.clear();
  TOwnedTree root = BuildTableTree(Table());
  FillTreeControl(root.get());
  SetCaption();
  NoteLeftOutMasters(root.get());
  // The caller takes ownership of the tree; the control's items point into it, so it must outlive
  // them.
  return root;
}

void TView::NoteLeftOutMasters(const TTVNode* root) {
  // With no structure loaded, the count is zero, so no note shows.
  leftOutMasters_ = dbStruct_ ? strandix::LeftOutMasters(*dbStruct_, root, BuildSettings()) : 0;
  const QString note = LeftOutNote();
  noteLabel_->setText(note);
  noteLabel_->setVisible(!note.isEmpty());
}

// Empty when nothing was left out. For example, one master left out gives "1 master table left
// out: …" with no plural s, and three give "3 master tables left out: …".
QString TView::LeftOutNote() const {
  if (leftOutMasters_ == 0) return QString();
  const int bound = dbStruct_ ? TableNodeBound(*dbStruct_) : kMaxTableNodes;
  // The database's join limit is named only when it is tighter than the tree's own limit.
  const QString why = bound < kMaxTableNodes
                          ? QStringLiteral("this database joins at most %1 tables in a query")
                          : QStringLiteral("a tree holds at most %1 tables");
  return QStringLiteral("%1 master table%2 left out: %3")
      .arg(leftOutMasters_)
      .arg(leftOutMasters_ == 1 ? QString() : QStringLiteral("s"))
      .arg(why.arg(bound));
}

// Picks the tree to show. A preset tree is used outside navigation. In navigation, the reference's
// trees are matched by FROM, WHERE and table name. Otherwise the table's kept tree is used while
// it is still usable. When a tree is newly built, RebuildTree has already filled the control, so
// those branches return early.
void TView::ChooseTree() {
  TDBStruct& dbs = RequireDBStruct();
  TTVNode* shown = nullptr;
  if (PresetTree && !InNavigation()) {
    shown = PresetTree.get();
  } else if (InNavigation() && NavigationReference) {
    for (TListTVNode* l = NavigationReference->TreeList; l && !shown; l = l->Next)
      if (l->FromSt == lists_.NavigationFrom && l->WhereSt == lists_.NavigationWhere &&
          l->TableName == tableName_)
        shown = l->Tree;
    if (!shown) {
      // The new tree is recorded under its navigation context, so a later visit with the same
      // FROM, WHERE and table finds it.
      TOwned<TListTVNode> record = NewRecord<TListTVNode>();
      record->FromSt = lists_.NavigationFrom;
      record->WhereSt = lists_.NavigationWhere;
      record->TableName = tableName_;
      Attach(record->Tree, RebuildTree());
      // The newest context comes first.
      TListTVNode* added = record.get();
      added->Next = Attach(NavigationReference->TreeList, std::move(record)).release();
      return;
    }
  } else {
    TDepTableNode* table = Table();
    if (!KeptTreeUsable(dbs, table->Tree)) {
      Attach(table->Tree, RebuildTree());  // the old tree goes
      return;
    }
    shown = table->Tree;
  }
  FillTreeControl(shown);
  treeWindow_->update();
  SetCaption();
  NoteLeftOutMasters(shown);
  if (treeControl_->topLevelItemCount() > 0) ExpandTableNodes(treeControl_->topLevelItem(0));
}

void TView::ExpandTableNodes(QTreeWidgetItem* item) {
  const int s = TTreeViewCheck::StateIndexOf(item);
  // Only root and master items open; the recursion stops at any other item, so its subtree stays
  // collapsed.
  if (!IsMasterState(s) && !IsRootState(s)) return;
  item->setExpanded(true);
  // Master nodes hang directly below their table node, never in a folder.
  for (int i = 0; i < item->childCount(); ++i) ExpandTableNodes(item->child(i));
}

namespace {

// The text an item shows for its node.
QString ItemText(const TTVNode* node, bool extended, const TDBStruct& dbs) {
  const int s = node->StateIndex;
  // Constraint nodes always show their display name; other non-field nodes show it only in
  // extended mode.
  if (!IsFieldState(s)) return extended || s == nsConstraint ? node->name : node->InternalName;
  if (!extended) return node->InternalName;
  const QString fieldName = FieldOfColumn(node->InternalName);
  // A renamed field keeps its new name. Otherwise its structure label is looked up through its
  // table node, two levels up. For example, with key "t2.CODE" and name "CODE", the label of CODE
  // in t2's table is shown.
  if (node->name != fieldName) return node->name;
  const TTVNode* table = node->Parent ? node->Parent->Parent : nullptr;
  if (!table || !table->Table) return node->name;
  return dbs.FindField(table->Table, fieldName)->FieldLabel;
}

}  // namespace

void TView::FillTreeControl(TTVNode* root) {
  TDBStruct& dbs = RequireDBStruct();
  treeControl_->setUpdatesEnabled(false);
  treeControl_->clear();
  lists_.ColumnLabels.clear();
  // Its destructor also runs when the fill throws, so updates are always re-enabled and the first
  // item expanded.
  struct TEndBatch {
    TView* view;
    ~TEndBatch() {
      if (view->treeControl_->topLevelItemCount() > 0)
        view->ExpandTableNodes(view->treeControl_->topLevelItem(0));
      view->treeControl_->setUpdatesEnabled(true);
    }
  } endBatch{this};

  std::function<void(TTVNode*, QTreeWidgetItem*)> add = [&](TTVNode* node,
                                                            QTreeWidgetItem* parent) {
    // The name is written into the node itself, so later fills and the builder's tree keep it.
    if (IsMasterState(node->StateIndex) && node->name == node->InternalName && node->MasterTable &&
        !node->MasterTable->DependentLinkName.isEmpty())
      node->name = node->MasterTable->DependentLinkName;
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(treeControl_);
    const QString text = ItemText(node, options_.Extended, dbs);
    item->setText(0, text);
    TTreeViewCheck::SetStateIndex(item, node->StateIndex);
    TTreeViewCheck::SetNode(item, node);
    // ColumnLabels follow the field items in depth-first order, one entry per field.
    if (IsFieldState(node->StateIndex)) lists_.ColumnLabels.append({text, item});
    for (TTVNode* c = node->FirstChild; c; c = c->Next) add(c, item);
  };
  if (root) add(root, nullptr);
}

TComposeTree TView::ControlTree() const {
  TComposeTree tree;
  // Each entry records its parent's index (-1 for the first top-level item), flattening the
  // control depth-first.
  std::function<void(QTreeWidgetItem*, int)> add = [&](QTreeWidgetItem* item, int parent) {
    const int index =
        tree.Add(TTreeViewCheck::NodeOf(item), TTreeViewCheck::StateIndexOf(item), parent, item);
    for (int i = 0; i < item->childCount(); ++i) add(item->child(i), index);
  };
  if (treeControl_->topLevelItemCount() > 0) add(treeControl_->topLevelItem(0), -1);
  return tree;
}

void TView::ClearTreeItems() {
  // ColumnLabels hold items that the clear deletes, so they are cleared with them.
  treeControl_->clear();
  lists_.ColumnLabels.clear();
}

}  // namespace strandix
