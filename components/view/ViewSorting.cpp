// Sorting a view by its columns and the refresh that keeps the current
// record. The order belongs to the table (its OrderFields and OrderDesc, kept
// in the structure cache), so it survives the view and is shared by every
// view of the table. A refresh runs the query as composed, with the new
// ORDER BY, and comes back to the record by its key.
#include <QVariant>

#include "components/compose/NodeKeys.h"
#include "components/model/FieldTypes.h"
#include "components/model/StrandixError.h"
#include "components/structure/DBStruct.h"
#include "components/view/View.h"
#include "platform/data/Field.h"
#include "platform/seam/Dialogs.h"
#include "platform/ui/qt/DBGrid.h"

namespace strandix {

namespace {

const QString kEditedStatementBlocksSort = QStringLiteral(
    "The grid shows a statement edited in the SQL preview: its columns and order are its own, "
    "so it cannot be sorted by double-click. Open the table again to sort it.");

// A lookup view's keys are written relative to its own root (t1), whatever
// alias its root bears in the tree it shares.
QString RelativeToRoot(const QString& columnKey, int aliasOffset) {
  if (aliasOffset == 0) return columnKey;
  return AliasText(AliasNumber(AliasOfColumn(columnKey)) - aliasOffset) + QLatin1Char('.') +
         FieldOfColumn(columnKey);
}

QString AbsoluteKey(const QString& entry, int aliasOffset) {
  if (aliasOffset == 0) return entry;
  return AliasText(AliasNumber(AliasOfColumn(entry)) + aliasOffset) + QLatin1Char('.') +
         FieldOfColumn(entry);
}

}  // namespace

void TView::StoreKeyValues() {
  KeyValues = QVariantList(lists_.KeyFields.size());
  if (!Active() || IsEmpty()) return;
  for (int i = 0; i < lists_.KeyFields.size(); ++i)
    KeyValues[i] = FieldByName(lists_.KeyFields[i])->AsVariant();
}

void TView::StoreLocateArguments() {
  if (!Active() || IsEmpty()) return;
  QVariantList values;
  for (const QString& name : lists_.KeyFields) values.append(FieldByName(name)->AsVariant());
  SetLocateArguments(lists_.KeyFields, values);
}

void TView::SetLocateArguments(const QStringList& names, const QVariantList& values) {
  if (!Active() || IsEmpty()) return;
  LocateFields.clear();
  if (names.isEmpty()) {
    LocateNames.clear();
    LocateValues.clear();
    return;
  }
  if (names.size() == 1) {
    LocateFields = names.first();
    LocateNames = names.first();
    LocateValues = values.value(0);
    return;
  }
  QVariantList valueList;
  for (int i = 0; i < names.size(); ++i) valueList.append(values.value(i));
  LocateFields = names.join(QLatin1Char(';'));
  LocateNames = names;
  LocateValues = valueList;
}

void TView::SavePosition() {
  StoreKeyValues();
  StoreLocateArguments();
}

void TView::RefreshKeepingPosition() {
  SavePosition();
  RefreshTable();
}

void TView::RefreshTable() {
  if (tableName_.isEmpty()) return;
  refreshNote_.clear();
  TDBDataSet::DoBeforeOpen();
  Refreshing = true;
  DisableControls();
  try {
    Close();
    SetFilter(RefreshFilter);
    SetFiltered(RefreshFiltered);
    BuildOrderBy();
    Open();
    GoToSavedRecord();
  } catch (...) {
    EnableControls();
    Refreshing = false;
    throw;
  }
  EnableControls();
  Refreshing = false;
  TDBDataSet::DoAfterOpen();
  emit refreshed();
  Raise(OnRefreshTable);
}

void TView::GoToSavedRecord() {
  if (!Active() || IsEmpty() || LocateFields.isEmpty()) return;
  if (Locate(LocateFields, LocateValues)) return;
  if (!Database()->IsSQLBased())
    throw EStrandixError(QStringLiteral("Unable to locate the record"));
  // A row the search passed is no place to stay: an update or delete that
  // follows would hit a row the person never chose.
  First();
  refreshNote_ = QStringLiteral(
                     "The record you were on is no longer among the rows of %1 (changed or "
                     "deleted meanwhile): the grid stands on the first row.")
                     .arg(tableName_);
}

QString TView::SortCommandsBlocked() const {
  return Active() && (statementEdited_ || !fieldsLabelled_) ? kEditedStatementBlocksSort
                                                            : QString();
}

void TView::SortByColumn(int position, bool adding, bool invertAnywhere) {
  if (!Active()) return;
  const QString blocked = SortCommandsBlocked();
  if (!blocked.isEmpty()) {
    Dialogs().showMessage(blocked);
    return;
  }
  if (position < 0 || position >= lists_.ColumnKeys.size() || position >= FieldCount()) return;
  if (!IsNonBlobType(Fields(position)->DataType())) return;
  const QString key = RelativeToRoot(lists_.ColumnKeys[position], lists_.AliasOffset);
  TSortList& sortList = lists_.SortList;
  if (!adding) sortList.Clear();
  const bool inverts =
      !sortList.IsEmpty() && (invertAnywhere ? sortList.IndexOf(key) >= 0 : sortList[0] == key);
  if (inverts)
    Table()->OrderDesc = !Table()->OrderDesc;
  else
    sortList.Add(key);
  RefreshKeepingPosition();
}

QList<std::pair<int, bool>> TView::SortMarks() const {
  QList<std::pair<int, bool>> marks;
  if (!dbStruct_ || !SortCommandsBlocked().isEmpty() || !Active()) return marks;
  // As the ORDER BY reads: entries of no column are left out, a column
  // named again adds nothing, and DESC belongs to the last term.
  QList<int> positions;
  bool lastIsNew = false;
  for (const QString& entry : lists_.SortList.Items()) {
    const int position = ColumnPosition(AbsoluteKey(entry, lists_.AliasOffset));
    if (position < 0) continue;
    lastIsNew = !positions.contains(position);
    if (lastIsNew) {
      positions.append(position);
      marks.append({position, false});
    }
  }
  if (lastIsNew && Table()->OrderDesc) marks.last().second = true;
  return marks;
}

void TView::AttachGrid(TDBGrid* grid) {
  grid->OnDblClick = [this](TDBGrid* sender) { GridDblClick(sender); };
  grid->OnKeyDown = [this](TDBGrid*, int key, Qt::KeyboardModifiers) { GridKeyDown(key); };
  grid->OnKeyUp = [this](TDBGrid*, int key, Qt::KeyboardModifiers) { GridKeyUp(key); };
  grid->SortMarks = [this] { return SortMarks(); };
}

void TView::GridDblClick(TDBGrid* grid) {
  if (!Active() || !grid) return;
  // The keys at the click itself: a key released while another window had
  // the focus never reaches the grid.
  CtrlHeld = grid->DblClickModifiers().testFlag(Qt::ControlModifier);
  TField* field = grid->SelectedField();
  if (!field || !IsNonBlobType(field->DataType())) return;
  const int column = grid->SelectedIndex();
  SortByColumn(field->Index(), CtrlHeld);
  grid->SetSelectedIndex(column);
}

void TView::GridKeyDown(int key) {
  if (key == Qt::Key_Control) CtrlHeld = true;
}

void TView::GridKeyUp(int key) {
  if (key == Qt::Key_Control) CtrlHeld = false;
}

}  // namespace strandix
