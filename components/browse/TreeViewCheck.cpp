#include "components/browse/TreeViewCheck.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <initializer_list>

#include "components/browse/StateIcons.h"
#include "components/structure/DBStruct.h"
#include "platform/seam/ShowException.h"

namespace strandix {

namespace {

constexpr int kNodeRole = Qt::UserRole;
constexpr int kStateRole = Qt::UserRole + 1;

// The index properties behave as members of a set of 0..255: an index
// outside it matches no state.
bool InIndexSet(int state, std::initializer_list<qint16> indexes) {
  for (qint16 index : indexes) {
    if (index >= 0 && index <= 255 && state == index) return true;
  }
  return false;
}

QTreeWidgetItem* NextSibling(QTreeWidgetItem* item) {
  if (QTreeWidgetItem* parent = item->parent()) {
    return parent->child(parent->indexOfChild(item) + 1);
  }
  QTreeWidget* tree = item->treeWidget();
  return tree ? tree->topLevelItem(tree->indexOfTopLevelItem(item) + 1) : nullptr;
}

}  // namespace

// Paints each item's state picture as its decoration and hands edited text
// to the control's edited event before it is stored.
class TStateItemDelegate : public QStyledItemDelegate {
 public:
  explicit TStateItemDelegate(TTreeViewCheck* tree) : QStyledItemDelegate(tree), tree_(tree) {}

  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.column() != 0) return;
    const QIcon icon = tree_->StateImage(index.data(kStateRole).toInt());
    if (icon.isNull()) return;
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->icon = icon;
    option->decorationSize = tree_->iconSize();
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line == nullptr) return QStyledItemDelegate::setModelData(editor, model, index);
    QString text = line->text();
    // A label the handler refuses stays as it was.
    if (!GuardEvent([&] {
          if (tree_->OnEdited) tree_->OnEdited(tree_, tree_->itemFromIndex(index), text);
        }))
      return;
    model->setData(index, text, Qt::EditRole);
  }

 private:
  TTreeViewCheck* tree_;
};

TTreeViewCheck::TTreeViewCheck(QWidget* parent)
    : QTreeWidget(parent), stateImages_(StandardStateImages()) {
  setHeaderHidden(true);
  setColumnCount(1);
  // Labels are never cut: a narrow window scrolls sideways instead.
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  header()->setStretchLastSection(false);
  setTextElideMode(Qt::ElideNone);
  setIconSize(QSize(16, 16));
  // Editing starts only as the click rules say, never by Qt's own triggers.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setItemDelegate(new TStateItemDelegate(this));
}

QTreeWidgetItem* TTreeViewCheck::OldSelected() const {
  return oldSelected_.isValid() ? itemFromIndex(oldSelected_) : nullptr;
}

void TTreeViewCheck::SetOldSelected(QTreeWidgetItem* item) {
  oldSelected_ = item ? QPersistentModelIndex(indexFromItem(item)) : QPersistentModelIndex();
}

void TTreeViewCheck::SetStateImages(const QList<QIcon>& images) {
  stateImages_ = images;
  viewport()->update();
}

QIcon TTreeViewCheck::StateImage(int stateIndex) const {
  return stateIndex >= 0 && stateIndex < stateImages_.size() ? stateImages_.at(stateIndex)
                                                             : QIcon();
}

int TTreeViewCheck::StateIndexOf(const QTreeWidgetItem* item) {
  return item ? item->data(0, kStateRole).toInt() : 0;
}

void TTreeViewCheck::SetStateIndex(QTreeWidgetItem* item, int stateIndex) {
  item->setData(0, kStateRole, stateIndex);
}

TTVNode* TTreeViewCheck::NodeOf(const QTreeWidgetItem* item) {
  return item ? TDBStruct::NodeOfTreeItem(item->data(0, kNodeRole)) : nullptr;
}

void TTreeViewCheck::SetNode(QTreeWidgetItem* item, TTVNode* node) {
  item->setData(0, kNodeRole, TDBStruct::TreeItemData(node));
}

QStyleOptionViewItem TTreeViewCheck::ItemOption(const QTreeWidgetItem* item) const {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const QModelIndex index = indexFromItem(item, 0);
  option.rect = visualRect(index);
  if (auto* delegate = dynamic_cast<TStateItemDelegate*>(itemDelegateForIndex(index))) {
    delegate->initStyleOption(&option, index);
  }
  return option;
}

QRect TTreeViewCheck::StateIconRect(const QTreeWidgetItem* item) const {
  if (item == nullptr || item->treeWidget() != this) return {};
  const QStyleOptionViewItem option = ItemOption(item);
  if (option.rect.isEmpty() || !(option.features & QStyleOptionViewItem::HasDecoration)) return {};
  return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
}

QRect TTreeViewCheck::LabelRect(const QTreeWidgetItem* item) const {
  if (item == nullptr || item->treeWidget() != this) return {};
  const QStyleOptionViewItem option = ItemOption(item);
  if (option.rect.isEmpty()) return {};
  QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
  // The style gives the text the rest of the row; the label is only as wide
  // as the text itself.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  const int width = option.fontMetrics.horizontalAdvance(option.text) + 2 * margin;
  if (width < text.width()) {
    if (isRightToLeft()) {
      text.setLeft(text.right() - width + 1);
    } else {
      text.setWidth(width);
    }
  }
  return text;
}

TTreeViewCheck::THitTest TTreeViewCheck::HitTest(const QPoint& viewportPoint) const {
  THitTest hit;
  hit.item = itemAt(viewportPoint);
  if (hit.item == nullptr) return hit;
  hit.onStateIcon = StateIconRect(hit.item).contains(viewportPoint);
  hit.onLabel = !hit.onStateIcon && LabelRect(hit.item).contains(viewportPoint);
  return hit;
}

bool TTreeViewCheck::StartLabelEdit(QTreeWidgetItem* item) {
  if (item == nullptr) return false;
  bool allowEdit = true;
  if (OnEditing) OnEditing(this, item, allowEdit);
  if (!allowEdit) return false;
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  editItem(item, 0);
  return IsEditingLabel();
}

void TTreeViewCheck::mousePressEvent(QMouseEvent* event) {
  const THitTest hit = HitTest(event->position().toPoint());
  // The host view's own processing runs first: it selects the item under the
  // mouse, so the handlers below see the clicked item as the selected one.
  QTreeWidget::mousePressEvent(event);
  if (hit.item == nullptr || !(hit.onLabel || hit.onStateIcon)) return;
  GuardEvent([&] {
    if (currentItem() != hit.item) setCurrentItem(hit.item);
    QTreeWidgetItem* selected = currentItem();

    if (hit.onLabel) {
      if (selected == OldSelected()) {
        StartLabelEdit(selected);
      } else if (OnLabelClick) {
        OnLabelClick(this);
      }
      // Read again: the handler may have refilled the tree.
      SetOldSelected(currentItem());
      return;
    }
    StateIconClicked(selected);
  });
}

void TTreeViewCheck::StateIconClicked(QTreeWidgetItem* selected) {
  const int state = StateIndexOf(selected);
  if (InIndexSet(state, {constraintIndex_})) {
    StartLabelEdit(selected);
    return;
  }
  const bool locked = OwnerTreeLocked && OwnerTreeLocked();
  if (!locked) {
    if (InIndexSet(state, {fieldIndex_, foreignFieldIndex_, primaryFieldIndex_, linkFieldIndex_,
                           rootIndex_})) {
      ChangeState(selected, state + 1);
    } else if (InIndexSet(state, {hFieldIndex_, hForeignFieldIndex_, hPrimaryFieldIndex_,
                                  hLinkFieldIndex_, hRootIndex_})) {
      ChangeState(selected, state - 1);
    } else if (InIndexSet(state, {checkedIndex_})) {
      // The first child is the master's "Fields" folder; its master tables follow.
      UncheckBelow(selected->child(1));
      ChangeState(selected, unCheckedIndex_);
    } else if (InIndexSet(state, {unCheckedIndex_})) {
      CheckAbove(selected->parent());
      ChangeState(selected, checkedIndex_);
    }
  }
  SetOldSelected(selected);
  NotifyStateChange(selected);
}

void TTreeViewCheck::ChangeState(QTreeWidgetItem* item, int stateIndex) {
  SetStateIndex(item, stateIndex);
}

void TTreeViewCheck::NotifyStateChange(QTreeWidgetItem* item) {
  if (OnStateChange) OnStateChange(item);
}

void TTreeViewCheck::UncheckBelow(QTreeWidgetItem* item) {
  // Siblings in a loop, children by recursion: the visiting order is the
  // depth-first pre-order, and a long list of siblings does not deepen the stack.
  for (; item != nullptr; item = NextSibling(item)) {
    if (StateIndexOf(item) == checkedIndex_) {
      ChangeState(item, unCheckedIndex_);
      NotifyStateChange(item);
    }
    UncheckBelow(item->child(0));
  }
}

void TTreeViewCheck::CheckAbove(QTreeWidgetItem* item) {
  for (; item != nullptr; item = item->parent()) {
    if (StateIndexOf(item) == unCheckedIndex_) {
      ChangeState(item, checkedIndex_);
      NotifyStateChange(item);
    }
  }
}

}  // namespace strandix
