// The way back from navigation steps: each step pushes the view's state,
// "&Previous" pops it, reopens the former table with its former query and
// stands on the row the step started from.
#include <QAction>
#include <QHash>
#include <QTreeWidgetItemIterator>

#include "components/browse/TreeViewCheck.h"
#include "components/compose/NodeKeys.h"
#include "components/view/Strandix.h"
#include "platform/data/Field.h"
#include "platform/ui/qt/DBGrid.h"

namespace strandix {

namespace {

// Sets flag for the lifetime of the scope, also when it is left by an error.
class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~TFlagScope() { flag_ = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void TView::RelinkColumnLabels() {
  // A restored state's labels point at items of a tree the control no
  // longer shows; its keys find their items in the tree brought back.
  QHash<QString, QTreeWidgetItem*> items;
  for (QTreeWidgetItemIterator it(treeControl_); *it; ++it)
    if (const TTVNode* node = TTreeViewCheck::NodeOf(*it))
      if (IsFieldState(TTreeViewCheck::StateIndexOf(*it))) items.insert(node->InternalName, *it);
  for (int i = 0; i < lists_.ColumnLabels.size() && i < lists_.ColumnKeys.size(); ++i)
    lists_.ColumnLabels[i].item = items.value(lists_.ColumnKeys[i]);
}

TNodeHistory TStrandix::SnapshotState() const {
  TNodeHistory r;
  r.TableName = TableName();
  r.Lists = Lists();
  r.NavigationReference = NavigationReference;
  r.NavigationOriginFields = NavigationOriginFields;
  r.NavigationOrigin = navigationOrigin_;
  // The row is found again by the table's key columns, read by position.
  const QString root = AliasText(1 + Lists().AliasOffset);
  QStringList names;
  for (const QString& key : KeyFields()) {
    const int pos = ColumnPosition(FieldKey(root, key));
    if (pos < 0) {
      names.clear();
      r.LocateValues.clear();
      break;
    }
    names << Fields(pos)->FieldName();
    r.LocateValues << Fields(pos)->AsVariant();
  }
  r.LocateFields = names.join(QLatin1Char(';'));
  r.RecNo = RecNo();
  r.Filter = Filter();
  r.Filtered = Filtered();
  r.OrderDesc = Table()->OrderDesc;
  r.PopupColumn = popupColumn_;
  return r;
}

void TStrandix::RestoreFromHistory() {
  if (history_.isEmpty()) return;
  const TNodeHistory r = history_.takeLast();
  Lists() = r.Lists;
  NavigationReference = r.NavigationReference;
  NavigationOriginFields = r.NavigationOriginFields;
  navigationOrigin_ = r.NavigationOrigin;
  if (TableName() == r.TableName) Table()->OrderDesc = r.OrderDesc;
  SetFilter(r.Filter);
  SetFiltered(r.Filtered);
  popupColumn_ = r.PopupColumn;
}

void TStrandix::ClearHistory() { history_.clear(); }

void TStrandix::ReopenAtRow(const TNodeHistory& record) {
  // Opened as a refresh: the restored query runs as it is, and the tree
  // of the restored context comes back from its cache.
  {
    TFlagScope refreshing(Refreshing);
    GoingBack = true;
    TDBDataSet::DoBeforeOpen();
    Open();
  }
  GoingBack = false;
  bool found = false;
  if (!record.LocateFields.isEmpty() && !IsEmpty()) {
    const QVariant values = record.LocateValues.size() == 1 ? record.LocateValues.first()
                                                            : QVariant(record.LocateValues);
    found = Locate(record.LocateFields, values);
  }
  if (!found && record.LocateFields.isEmpty() && record.RecNo > 0) SetRecNo(record.RecNo);
  TDBDataSet::DoAfterOpen();
}

void TStrandix::UndoStep() {
  if (history_.isEmpty()) return;
  TFlagScope goingBack(GoingBack);
  Close();
  const TNodeHistory record = history_.last();
  SetTableName(record.TableName);
  RestoreFromHistory();
  if (!historyCaptions_.isEmpty()) historyCaptions_.removeLast();
  if (QAction* previous = MenuItem("MenuItemPrevious")) previous->setEnabled(!history_.isEmpty());
  ReopenAtRow(record);
  if (TDBGrid* grid = PopupGrid()) grid->SetSelectedIndex(popupColumn_);
}

void TStrandix::GoBack() { UndoStep(); }

}  // namespace strandix
