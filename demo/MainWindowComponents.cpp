// The main window's non-visual components and the wiring of their events to
// the handlers named after them.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>

#include "components/browse/StateIcons.h"
#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "components/view/ViewRowCount.h"
#include "demo/GridSettings.h"
#include "demo/MainWindow.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/seam/ShowException.h"
#include "platform/ui/qt/DBGrid.h"

namespace strandix {

// Builds the structure component, the view over it, the row count, the data source and the session
// query, then hooks their events and the list and menu signals to the handlers. The constructor
// calls it after BuildPanel and BuildMenu, whose combo boxes, grid and actions it uses, and before
// FormCreate, which reads DBStruct1's options.
void TFMain::CreateComponents() {
  DBStruct1 = new TDBStruct(this);
  DBStruct1->setObjectName(QStringLiteral("DBStruct1"));
  DBStruct1->SetDatabaseName(QStringLiteral("demo"));
  DBStruct1->SetExtended(false);
  DBStruct1->SetShowForeignKeyFields(true);
  DBStruct1->SetShowPrimaryKeyFields(true);
  DBStruct1->SetTreeLocked(false);

  // The view starts with the same extended, key-field and tree-lock options that DBStruct1 was
  // just given.
  Strandix1 = new TStrandix(this);
  Strandix1->setObjectName(QStringLiteral("Strandix1"));
  Strandix1->SetDBStruct(DBStruct1);
  Strandix1->SetExtended(false);
  Strandix1->SetShowForeignKeyFields(true);
  Strandix1->SetShowPrimaryKeyFields(true);
  Strandix1->SetTreeLocked(false);
  Strandix1->SetStateImages(StandardStateImages());
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  Strandix1->SetPopupMenu(PopupMenu1);
  Strandix1->SetNRecordsAdd(8);
  // The stored row window when it is a positive number; otherwise the dataset's default.
  Strandix1->SetWindowRows(StoredRowWindow());
  // Back on a record after a re-sort, a refresh or a step back, the grid
  // shows it at once; its place among the rows is counted meanwhile.
  Strandix1->SetPositionInBackground(true);
  // Parented on the view, the count is deleted with it, so the destructor only clears this pointer
  // after deleting Strandix1.
  RowCount1 = new TViewRowCount(Strandix1);
  RowCount1->setObjectName(QStringLiteral("RowCount1"));

  DataSource1 = new TDataSource(this);
  DataSource1->setObjectName(QStringLiteral("DataSource1"));
  // The grid reads the view only through this source; the destructor detaches it before closing
  // and deleting the view.
  DataSource1->SetDataSet(Strandix1);
  DBGrid1->SetDataSource(DataSource1);
  // The grid and the view share one popup menu, so a right-click on a row shows the view's
  // entries.
  DBGrid1->SetPopupMenu(PopupMenu1);

  // The same connection as DBStruct1: it runs the session statements.
  QueryInit = new TQuery(this);
  QueryInit->setObjectName(QStringLiteral("QueryInit"));
  QueryInit->SetDatabase(DBStruct1);

  // Reading the structure again waits for a connected database.
  ReadStructure1->setEnabled(false);

  DBGrid1->OnCellClick = [this](TDBGrid*, TField* field) { DBGrid1CellClick(field); };
  // activated fires only when the person picks an item. The setCurrentIndex calls in FillSorted,
  // FillTableList and SelectTableItem therefore never start a reconnect or reopen a table.
  connect(ComboBox2, &QComboBox::activated, this, Guarded([this] { ComboBox2Change(); }));
  connect(ComboBox1, &QComboBox::activated, this, Guarded([this] { ComboBox1Change(); }));
  connect(ShowAllTables1, &QAction::triggered, this, Guarded([this] { ShowAllTables1Click(); }));
  connect(ReadStructure1, &QAction::triggered, this, Guarded([this] { Read1Click(); }));
  connect(Export1, &QAction::triggered, this, Guarded([this] { Export1Click(); }));
  connect(BDEAdmin1, &QAction::triggered, this, Guarded([this] { BDEAdmin1Click(); }));
  connect(About1, &QAction::triggered, this, Guarded([this] { About1Click(); }));
  connect(ShowHints1, &QAction::triggered, this, Guarded([this] { ShowHints1Click(); }));

  DBStruct1->OnSetShowAllTables = [this](QObject*) { DBStruct1SetShowAllTables(); };
  // The handler sets hidden to true after the person confirms and to false when they refuse. It
  // leaves the value untouched while all tables are shown.
  DBStruct1->OnHideTable = [this](QObject*, const QString& table, bool& hidden) {
    DBStruct1HideTable(table, hidden);
  };
  DBStruct1->OnChangeTableName = [this](const QString& oldName, const QString& newName) {
    DBStruct1ChangeTableName(oldName, newName);
  };
  Strandix1->OnChangeTableName = [this](QObject*) { Strandix1ChangeTableName(); };
  Strandix1->OnTreeLabelClick = [this](QObject*, int i) { Strandix1TreeLabelClick(i); };
  Strandix1->OnChangeFieldState = [this](QObject*, int i, bool visible) {
    Strandix1ChangeFieldState(i, visible);
  };
  Strandix1->OnAfterOpen = [this](TDataSet*) { Strandix1AfterOpen(); };
}

// Each of the nine options gets three hooks: the box's toggle runs CBx*Click, DBStruct1's OnSet*
// runs DBStruct1Set*, and Strandix1's OnSet* runs Strandix1Set*.
void TFMain::WireOptionMirror() {
  // A box's toggle sets the component's option; the component ignores a
  // value equal to its own, so setting a box from an event ends there.
  const auto box = [this](QCheckBox* b, void (TFMain::*handler)()) {
    // toggled fires on setChecked as well as on clicks. DBStruct1SetExtended's setChecked, for
    // example, runs CBxExtendClick again.
    connect(b, &QCheckBox::toggled, this, Guarded([this, handler] { (this->*handler)(); }));
  };
  box(CBxPrimary, &TFMain::CBxPrimaryClick);
  box(CBxForeign, &TFMain::CBxForeignClick);
  box(CBxPrefiltered, &TFMain::CBxPrefilteredClick);
  box(CBxSelection, &TFMain::CBxSelectionClick);
  box(CBxShowTree, &TFMain::CBxShowTreeClick);
  box(CBxShowSQL, &TFMain::CBxShowSQLClick);
  box(CBxOuter, &TFMain::CBxOuterClick);
  box(CBxLock, &TFMain::CBxLockClick);
  box(CBxExtend, &TFMain::CBxExtendClick);

  // Turns a parameterless handler into a callback that takes the sender and ignores it. It
  // captures this and the member pointer by value.
  const auto on = [this](void (TFMain::*handler)()) {
    return [this, handler](QObject*) { (this->*handler)(); };
  };
  DBStruct1->OnSetShowPrimary = on(&TFMain::DBStruct1SetShowPrimary);
  DBStruct1->OnSetShowForeign = on(&TFMain::DBStruct1SetShowForeign);
  DBStruct1->OnSetPrefiltered = on(&TFMain::DBStruct1SetPrefiltered);
  DBStruct1->OnSetSelection = on(&TFMain::DBStruct1SetSelection);
  DBStruct1->OnSetShowTree = on(&TFMain::DBStruct1SetShowTree);
  DBStruct1->OnSetShowSQL = on(&TFMain::DBStruct1SetShowSQL);
  DBStruct1->OnSetOuterJoin = on(&TFMain::DBStruct1SetOuterJoin);
  DBStruct1->OnSetTreeLock = on(&TFMain::DBStruct1SetTreeLock);
  DBStruct1->OnSetExtended = on(&TFMain::DBStruct1SetExtended);
  Strandix1->OnSetShowPrimary = on(&TFMain::Strandix1SetShowPrimary);
  Strandix1->OnSetShowForeign = on(&TFMain::Strandix1SetShowForeign);
  Strandix1->OnSetPrefiltered = on(&TFMain::Strandix1SetPrefiltered);
  Strandix1->OnSetSelection = on(&TFMain::Strandix1SetSelection);
  Strandix1->OnSetShowTree = on(&TFMain::Strandix1SetShowTree);
  Strandix1->OnSetShowSQL = on(&TFMain::Strandix1SetShowSQL);
  Strandix1->OnSetOuterJoin = on(&TFMain::Strandix1SetOuterJoin);
  Strandix1->OnSetTreeLock = on(&TFMain::Strandix1SetTreeLock);
  Strandix1->OnSetExtended = on(&TFMain::Strandix1SetExtended);
}

}  // namespace strandix
