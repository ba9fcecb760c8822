// Sorting the main grid by a double-click on a cell or a column's title:
// plain, by that column alone; with Ctrl, the column is added to the sort,
// or, when it is already in it, the direction turns over. The column goes
// by its position in ColumnKeys, as a master's column may bear the name of
// one of the table's own.
#include <QStatusBar>

#include "components/view/Strandix.h"
#include "demo/MainWindow.h"
#include "platform/data/Field.h"
#include "platform/ui/qt/DBGrid.h"

namespace strandix {

void TFMain::WireSorting() {
  DBGrid1->OnDblClick = [this](TDBGrid*) { DBGrid1DblClick(); };
  DBGrid1->SortMarks = [this] { return Strandix1->SortMarks(); };
  Strandix1->OnRefreshTable = [this](QObject*) { Strandix1RefreshTable(); };
}

void TFMain::DBGrid1DblClick() {
  if (!Strandix1->Active()) return;
  const int column = DBGrid1->SelectedIndex();
  TField* field = DBGrid1->SelectedField();
  if (!field) return;
  // Read at the click: a Ctrl released over another window never reaches
  // this one, and would leave every later double-click adding columns.
  CtrlHeld = DBGrid1->DblClickModifiers().testFlag(Qt::ControlModifier);
  Strandix1->SortByColumn(field->FieldNo() - 1, CtrlHeld, true);
  DBGrid1->SetSelectedIndex(column);
}

void TFMain::Strandix1RefreshTable() {
  const QString note = Strandix1->RefreshNote();
  if (!note.isEmpty()) statusBar()->showMessage(note);
}

}  // namespace strandix
