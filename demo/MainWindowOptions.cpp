// The option mirror: nine check boxes, the structure component's options
// and the view's, kept equal whichever side a change starts on.
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>

#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "demo/MainWindow.h"

namespace strandix {

void TFMain::CBxPrimaryClick() { DBStruct1->SetShowPrimaryKeyFields(CBxPrimary->isChecked()); }
void TFMain::CBxForeignClick() { DBStruct1->SetShowForeignKeyFields(CBxForeign->isChecked()); }
void TFMain::CBxPrefilteredClick() { DBStruct1->SetPreFiltered(CBxPrefiltered->isChecked()); }
void TFMain::CBxSelectionClick() { DBStruct1->SetSelection(CBxSelection->isChecked()); }
void TFMain::CBxShowTreeClick() { DBStruct1->SetShowTree(CBxShowTree->isChecked()); }
void TFMain::CBxShowSQLClick() { DBStruct1->SetShowSQL(CBxShowSQL->isChecked()); }
void TFMain::CBxOuterClick() { DBStruct1->SetOuterJoin(CBxOuter->isChecked()); }
void TFMain::CBxLockClick() { DBStruct1->SetTreeLocked(CBxLock->isChecked()); }
void TFMain::CBxExtendClick() { DBStruct1->SetExtended(CBxExtend->isChecked()); }

// The boxes show the component's TViewOptions.
void TFMain::DBStruct1SetShowPrimary() {
  CBxPrimary->setChecked(DBStruct1->Options().ShowPrimaryKeyFields);
}
void TFMain::DBStruct1SetShowForeign() {
  CBxForeign->setChecked(DBStruct1->Options().ShowForeignKeyFields);
}
void TFMain::DBStruct1SetPrefiltered() {
  CBxPrefiltered->setChecked(DBStruct1->Options().PreFiltered);
}
void TFMain::DBStruct1SetSelection() { CBxSelection->setChecked(DBStruct1->Options().Selection); }
void TFMain::DBStruct1SetShowTree() { CBxShowTree->setChecked(DBStruct1->Options().ShowTree); }
void TFMain::DBStruct1SetShowSQL() { CBxShowSQL->setChecked(DBStruct1->Options().ShowSQL); }
void TFMain::DBStruct1SetOuterJoin() { CBxOuter->setChecked(DBStruct1->Options().OuterJoin); }
void TFMain::DBStruct1SetTreeLock() { CBxLock->setChecked(DBStruct1->Options().TreeLocked); }

// A change that starts in the view, or a value the view refused, goes back
// to the structure component.
void TFMain::Strandix1SetShowPrimary() {
  if (DBStruct1) DBStruct1->SetShowPrimaryKeyFields(Strandix1->ShowPrimaryKeyFields());
}
void TFMain::Strandix1SetShowForeign() {
  if (DBStruct1) DBStruct1->SetShowForeignKeyFields(Strandix1->ShowForeignKeyFields());
}
void TFMain::Strandix1SetPrefiltered() {
  if (DBStruct1) DBStruct1->SetPreFiltered(Strandix1->PreFiltered());
}
void TFMain::Strandix1SetSelection() {
  if (DBStruct1) DBStruct1->SetSelection(Strandix1->Selection());
}
void TFMain::Strandix1SetShowTree() {
  if (DBStruct1) DBStruct1->SetShowTree(Strandix1->ShowTree());
}
void TFMain::Strandix1SetShowSQL() {
  if (DBStruct1) DBStruct1->SetShowSQL(Strandix1->ShowSQL());
}
void TFMain::Strandix1SetOuterJoin() {
  if (DBStruct1) DBStruct1->SetOuterJoin(Strandix1->OuterJoin());
}
void TFMain::Strandix1SetTreeLock() {
  if (DBStruct1) DBStruct1->SetTreeLocked(Strandix1->TreeLocked());
}
void TFMain::Strandix1SetExtended() {
  if (DBStruct1) DBStruct1->SetExtended(Strandix1->Extended());
}

// With "Prefiltered" on, each query of the view first asks for a filter in
// the "Filtering expression" dialog.
void TFMain::WirePrefilterAndTableIcon() {
  TView::SetPrefilterHook(&TView::PrefilterDialog);
  Strandix1->OnPrefiltering = [this](QObject*) { Strandix1Prefiltering(); };
  DBStruct1->OnShowTable = [this](QObject*, const QString& table) { DBStruct1ShowTable(table); };
}

void TFMain::Strandix1Prefiltering() {
  Memo1->setPlainText(Strandix1->HistoryCaptions().join(QLatin1Char('\n')));
}

// A table hidden from the list and shown again from its tree's root comes
// back into the list.
void TFMain::DBStruct1ShowTable(const QString&) {
  if (DBStruct1->ShowAllTables()) return;
  const QString remembered = ComboBox1->currentText();
  FillTableList();
  SelectTableItem(remembered);
}

}  // namespace strandix
