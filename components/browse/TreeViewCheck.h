// The tree control of a view's tree window. Its items carry state pictures
// (check boxes of master tables, shown/hidden pictures of fields and of the
// table, the folder and constraint pictures); clicks on a picture change the
// item's state under the check rules that query composition relies on (a
// checked master table always has checked ancestors) and are reported to the
// owner, which copies every new state into the item's node.
#pragma once

#include <QIcon>
#include <QList>
#include <QPersistentModelIndex>
#include <QTreeWidget>
#include <functional>

#include "components/model/ComponentEvents.h"

namespace strandix {

struct TTVNode;

// The host tree view's label events: whether editing may start, and the
// edited text before it is stored (the handler may change it).
using TTVEditingEvent =
    std::function<void(QObject* sender, QTreeWidgetItem* item, bool& allowEdit)>;
using TTVEditedEvent = std::function<void(QObject* sender, QTreeWidgetItem* item, QString& text)>;
using TTVStateChangeEvent = std::function<void(QTreeWidgetItem* item)>;

class TTreeViewCheck : public QTreeWidget {
  Q_OBJECT

 public:
  explicit TTreeViewCheck(QWidget* parent = nullptr);

  // Indexes into the state pictures, one per node kind and state. Each H
  // (hidden) index must be its shown index + 1.
  qint16 CheckedIndex() const { return checkedIndex_; }
  void SetCheckedIndex(qint16 value) { checkedIndex_ = value; }
  qint16 UnCheckedIndex() const { return unCheckedIndex_; }
  void SetUnCheckedIndex(qint16 value) { unCheckedIndex_ = value; }
  qint16 FieldIndex() const { return fieldIndex_; }
  void SetFieldIndex(qint16 value) { fieldIndex_ = value; }
  qint16 HFieldIndex() const { return hFieldIndex_; }
  void SetHFieldIndex(qint16 value) { hFieldIndex_ = value; }
  qint16 ForeignFieldIndex() const { return foreignFieldIndex_; }
  void SetForeignFieldIndex(qint16 value) { foreignFieldIndex_ = value; }
  qint16 HForeignFieldIndex() const { return hForeignFieldIndex_; }
  void SetHForeignFieldIndex(qint16 value) { hForeignFieldIndex_ = value; }
  qint16 PrimaryFieldIndex() const { return primaryFieldIndex_; }
  void SetPrimaryFieldIndex(qint16 value) { primaryFieldIndex_ = value; }
  qint16 HPrimaryFieldIndex() const { return hPrimaryFieldIndex_; }
  void SetHPrimaryFieldIndex(qint16 value) { hPrimaryFieldIndex_ = value; }
  qint16 LinkFieldIndex() const { return linkFieldIndex_; }
  void SetLinkFieldIndex(qint16 value) { linkFieldIndex_ = value; }
  qint16 HLinkFieldIndex() const { return hLinkFieldIndex_; }
  void SetHLinkFieldIndex(qint16 value) { hLinkFieldIndex_ = value; }
  qint16 FieldsIndex() const { return fieldsIndex_; }
  void SetFieldsIndex(qint16 value) { fieldsIndex_ = value; }
  qint16 ConstraintIndex() const { return constraintIndex_; }
  void SetConstraintIndex(qint16 value) { constraintIndex_ = value; }
  qint16 RootIndex() const { return rootIndex_; }
  void SetRootIndex(qint16 value) { rootIndex_ = value; }
  qint16 HRootIndex() const { return hRootIndex_; }
  void SetHRootIndex(qint16 value) { hRootIndex_ = value; }

  // The item selected at the end of the previous label or state-icon click;
  // none once that item has left the control.
  QTreeWidgetItem* OldSelected() const;
  void SetOldSelected(QTreeWidgetItem* item);

  // Called with the control when the text of an item other than the selected
  // one is clicked.
  TNotifyEvent OnLabelClick;
  // Called with every item whose state changed, and with the clicked item
  // after every state-icon click that is not on a constraint item.
  TTVStateChangeEvent OnStateChange;
  TTVEditingEvent OnEditing;
  TTVEditedEvent OnEdited;
  // The owning view's TreeLocked, read at every state-icon click.
  std::function<bool()> OwnerTreeLocked;

  // The pictures by state index (the view's StateImages); index 0 unused.
  const QList<QIcon>& StateImages() const { return stateImages_; }
  void SetStateImages(const QList<QIcon>& images);

  // An item's state index and node record, kept in the item's data.
  static int StateIndexOf(const QTreeWidgetItem* item);
  static void SetStateIndex(QTreeWidgetItem* item, int stateIndex);
  static TTVNode* NodeOf(const QTreeWidgetItem* item);
  static void SetNode(QTreeWidgetItem* item, TTVNode* node);

  // Where an item's state picture and its text lie, in viewport
  // coordinates; empty for a hidden or collapsed-away item.
  QRect StateIconRect(const QTreeWidgetItem* item) const;
  QRect LabelRect(const QTreeWidgetItem* item) const;

  struct THitTest {
    QTreeWidgetItem* item = nullptr;
    bool onLabel = false;
    bool onStateIcon = false;
  };
  THitTest HitTest(const QPoint& viewportPoint) const;

  // Unchecks the item, its descendants and its following siblings with
  // theirs, in depth-first pre-order, notifying each change.
  void UncheckBelow(QTreeWidgetItem* item);
  // Checks the item and its ancestors, nearest first, notifying each change.
  void CheckAbove(QTreeWidgetItem* item);

  // Starts editing the item's text when the editing event allows it.
  bool StartLabelEdit(QTreeWidgetItem* item);
  bool IsEditingLabel() const { return state() == QAbstractItemView::EditingState; }

  QIcon StateImage(int stateIndex) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  friend class TStateItemDelegate;

  QStyleOptionViewItem ItemOption(const QTreeWidgetItem* item) const;
  void StateIconClicked(QTreeWidgetItem* selected);
  void ChangeState(QTreeWidgetItem* item, int stateIndex);
  void NotifyStateChange(QTreeWidgetItem* item);

  qint16 checkedIndex_ = 1;
  qint16 unCheckedIndex_ = 2;
  qint16 fieldIndex_ = 3;
  qint16 hFieldIndex_ = 4;
  qint16 foreignFieldIndex_ = 5;
  qint16 hForeignFieldIndex_ = 6;
  qint16 primaryFieldIndex_ = 7;
  qint16 hPrimaryFieldIndex_ = 8;
  qint16 linkFieldIndex_ = 9;
  qint16 hLinkFieldIndex_ = 10;
  qint16 fieldsIndex_ = 11;
  qint16 constraintIndex_ = 12;
  qint16 rootIndex_ = 13;
  qint16 hRootIndex_ = 14;

  // A persistent index, not a pointer: a cleared or refilled tree must not
  // take a new item at the old address for the previously selected one.
  QPersistentModelIndex oldSelected_;
  QList<QIcon> stateImages_;
};

}  // namespace strandix
