// TFMain: the demo's main window. The user picks an alias and a table; nine
// check boxes mirror the options of the structure component. Components
// carry the names the handlers are named after.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;

namespace strandix {

class TDBGrid;
class TDBStruct;
class TStrandix;
class TDataSource;
class TField;
class TQuery;
class TStatusLine;
class TViewRowCount;

// Hints of the window, as the person reads them ("\n\r" separates lines).
extern const QString kGridHint;
extern const QString kPrefilteredHint;
extern const QString kSelectionHint;
// Asked before the structure is read again from the database.
extern const QString kReadStructureQuestion;
// Said by "&Export" when there are no rows to write.
extern const QString kNothingToExport;
// The file "&Export" proposes for a table: its name up to the first ".",
// then ".txt" (SCOTT.EMP: SCOTT.txt).
QString ProposedExportFileName(const QString& tableName);

class TFMain : public QMainWindow {
  Q_OBJECT
 public:
  explicit TFMain(QWidget* parent = nullptr);
  ~TFMain() override;

  // The nine option check boxes, in the order of the option table.
  QList<QCheckBox*> OptionBoxes() const;

  // Visual components.
  QFrame* Panel1;
  QLabel* Label2;
  QComboBox* ComboBox2;  // the alias list
  QLabel* Label1;
  QComboBox* ComboBox1;  // the table list
  QCheckBox* CBxPrimary;
  QCheckBox* CBxForeign;
  QCheckBox* CBxPrefiltered;
  QCheckBox* CBxSelection;
  QCheckBox* CBxShowTree;
  QCheckBox* CBxShowSQL;
  QCheckBox* CBxOuter;
  QCheckBox* CBxLock;
  QCheckBox* CBxExtend;
  QPlainTextEdit* Memo1;
  QSplitter* Splitter1;
  TDBGrid* DBGrid1;
  TStatusLine* StatusLine1;  // under the grid

  // Main menu MainMenu1.
  QAction* Exit1;
  QMenu* Utilities1;
  QAction* Export1;
  QAction* ReadStructure1;
  QAction* BDEAdmin1;  // "&Aliases...": the alias manager
  QAction* ShowAllTables1;
  QMenu* Help1;
  QAction* About1;
  QAction* ShowHints1;

  // Non-visual components.
  TDBStruct* DBStruct1;
  TStrandix* Strandix1;
  TViewRowCount* RowCount1;  // the total of Strandix1's rows, counted aside
  TDataSource* DataSource1;
  QMenu* PopupMenu1;
  TQuery* QueryInit;

  // True while the Ctrl key is down.
  bool CtrlHeld = false;
  // Whether the window's controls show their hints ("&ShowHints").
  bool ShowHint = true;
  // True until an alias has been connected, and again after a switch of
  // alias failed; the option boxes stay disabled meanwhile.
  bool FirstConnection = true;

  void FormCreate();
  void Exit1Click();
  void ComboBox2Change();
  void ComboBox1Change();
  void ShowAllTables1Click();
  void Read1Click();
  // The visible non-BLOB columns of the view, in grid order, to a CSV file
  // (MainWindowExport.cpp).
  void Export1Click();
  // "&Aliases...": the alias manager (MainWindowAliases.cpp).
  void BDEAdmin1Click();
  // The Database box lists the session's aliases again, the one chosen kept.
  void RefillAliasList();
  // The Help menu (MainWindowHelp.cpp).
  void About1Click();
  void ShowHints1Click();
  // Takes the tooltips of this window's controls while ShowHint is off.
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The option mirror: per option, the check box's handler, the structure
  // component's event handler and the view's event handler.
  void CBxPrimaryClick();
  void CBxForeignClick();
  void CBxPrefilteredClick();
  void CBxSelectionClick();
  void CBxShowTreeClick();
  void CBxShowSQLClick();
  void CBxOuterClick();
  void CBxLockClick();
  void CBxExtendClick();
  void DBStruct1SetShowPrimary();
  void DBStruct1SetShowForeign();
  void DBStruct1SetPrefiltered();
  void DBStruct1SetSelection();
  void DBStruct1SetShowTree();
  void DBStruct1SetShowSQL();
  void DBStruct1SetOuterJoin();
  void DBStruct1SetTreeLock();
  void DBStruct1SetExtended();
  void Strandix1SetShowPrimary();
  void Strandix1SetShowForeign();
  void Strandix1SetPrefiltered();
  void Strandix1SetSelection();
  void Strandix1SetShowTree();
  void Strandix1SetShowSQL();
  void Strandix1SetOuterJoin();
  void Strandix1SetTreeLock();
  void Strandix1SetExtended();

  // The table list's upkeep and the view's events.
  void DBStruct1SetShowAllTables();
  void DBStruct1HideTable(const QString& tableName, bool& hidden);
  void DBStruct1ChangeTableName(const QString& oldTableName, const QString& newTableName);
  void Strandix1ChangeTableName();
  void Strandix1TreeLabelClick(int fieldIndex);
  void Strandix1ChangeFieldState(int fieldIndex, bool visible);
  void Strandix1AfterOpen();
  void Strandix1Prefiltering();
  // A memo or picture cell clicked opens its content window.
  void DBGrid1CellClick(TField* field);
  // Sorting by a double-click on the grid (MainWindowSorting.cpp).
  void DBGrid1DblClick();
  void Strandix1RefreshTable();
  void DBStruct1ShowTable(const QString& tableName);
  // The status line follows the view's rows and current row.
  void UpdateStatusLine();
  // Nothing of the database on screen: the view closed, the grid, tree
  // window, table list and navigation history empty.
  void ClearDatabaseViews();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildPanel();
  void BuildMenu();
  void CreateComponents();
  void WireOptionMirror();
  // The prefilter dialog and the table's own icon in the tree.
  void WirePrefilterAndTableIcon();
  void FillTableList();
  void RunSessionStatements();
  void SelectTableItem(const QString& text);
  void WireStatusLine();
  void WireSorting();
  void SetOptionBoxesEnabled(bool enabled);
};

}  // namespace strandix
