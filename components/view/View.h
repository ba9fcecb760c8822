// TView: the dataset of the system. It builds the master-table tree of its
// table, shows it in its tree window for the user to shape, and composes
// its SELECT from the checked master tables in the dialect of the database
// of its structure component. Each algorithm lives in a file of its own:
// ViewTree (choosing and filling), TreeEditing (labels), TreeMoving (the
// up and down buttons); trees are built and SQL composed in
// components/compose.
#pragma once

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>

#include "components/compose/ComposeTree.h"
#include "components/compose/CompositionState.h"
#include "components/compose/TreeBuilding.h"
#include "components/model/ComponentEvents.h"
#include "components/model/StructureRecords.h"
#include "components/model/ViewOptions.h"
#include "components/structure/DBStruct.h"
#include "components/structure/IStructureView.h"
#include "platform/data/DBDataSet.h"

class QLabel;
class QPushButton;
class QTreeWidgetItem;
class QWidget;

namespace strandix {

class TContentWindow;
class TRowStatements;
struct TRowValue;
class TDBGrid;
class TDBStruct;
class TField;
class TTreeViewCheck;

// Position of a column in ColumnKeys.
using TLabelClick = std::function<void(QObject* sender, int fieldIndex)>;
// A field was shown or hidden from the tree: its position and new visibility.
using TFieldStateEvent = std::function<void(QObject* sender, int fieldIndex, bool visible)>;
// What closing the tree window does; the handler may change it.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(QObject* window, TCloseAction& action)>;

// The statements that change one row of table in dbs's dialect and locale.
TRowStatements RowStatementsOf(const TDBStruct& dbs, const TDepTableNode* table);

class TView : public TDBDataSet, public IStructureView {
  Q_OBJECT
 public:
  explicit TView(QObject* owner = nullptr);
  ~TView() override;

  // ---- structure component and table ----
  TDBStruct* DBStruct() const { return dbStruct_; }
  void SetDBStruct(TDBStruct* value) override;
  QString TableName() const override { return tableName_; }
  void SetTableName(const QString& value) override;
  // The record of TableName, found once for each table name and structure
  // and then used by tree choice, composition and ordering; raises
  // EStrandixError when the structure has no such table.
  TDepTableNode* Table() const;

  // ---- options ----
  const TViewOptions& Options() const { return options_; }
  // Calls the setter of option below.
  void SetOption(TViewOption option, bool value) override;
  bool Extended() const { return options_.Extended; }
  void SetExtended(bool value);
  bool OuterJoin() const { return options_.OuterJoin; }
  void SetOuterJoin(bool value);
  bool PreFiltered() const { return options_.PreFiltered; }
  void SetPreFiltered(bool value);
  bool Selection() const { return options_.Selection; }
  void SetSelection(bool value);
  bool ShowForeignKeyFields() const { return options_.ShowForeignKeyFields; }
  void SetShowForeignKeyFields(bool value);
  bool ShowPrimaryKeyFields() const { return options_.ShowPrimaryKeyFields; }
  void SetShowPrimaryKeyFields(bool value);
  bool ShowHint() const { return options_.ShowHint; }
  void SetShowHint(bool value);
  bool ShowSQL() const { return options_.ShowSQL; }
  void SetShowSQL(bool value);
  bool ShowTree() const { return options_.ShowTree; }
  void SetShowTree(bool value);
  bool TreeLocked() const { return options_.TreeLocked; }
  void SetTreeLocked(bool value);
  quint8 MaxPassInDepth() const { return maxPassInDepth_; }
  void SetMaxPassInDepth(quint8 value) { maxPassInDepth_ = value; }

  // ---- composition state ----
  TCompositionState& Lists() { return lists_; }
  const TCompositionState& Lists() const { return lists_; }
  const QString& QueryText() const { return lists_.QueryText; }
  const QString& OrderByText() const { return lists_.OrderByText; }
  const QStringList& ColumnKeys() const { return lists_.ColumnKeys; }
  const QList<TColumnLabel>& ColumnLabels() const { return lists_.ColumnLabels; }
  const QStringList& HiddenColumns() const { return lists_.HiddenColumns; }
  const QStringList& ForeignKeyColumns() const { return lists_.ForeignKeyColumns; }
  QStringList& UncheckedAliases() { return lists_.UncheckedAliases; }
  TSortList& SortList() { return lists_.SortList; }
  const QStringList& KeyFields() const { return lists_.KeyFields; }
  bool HasPrimaryKey() const { return lists_.HasPrimaryKey; }

  // ---- navigation context (set by navigation) ----
  bool InNavigation() const { return lists_.InNavigation(); }
  // The reference the navigation followed at its first level: its TreeList
  // caches the trees of navigation contexts.
  TMasterTableNode* NavigationReference = nullptr;
  // The DepField names of the origin's link fields.
  QStringList NavigationOriginFields;
  bool GoingBack = false;
  bool Refreshing = false;
  bool SkipTreeRebuild = false;
  // A lookup view's copy of a master subtree, owned by the view.
  TOwnedTree PresetTree;
  // Columns titled by their labels even when the view is not Extended: a
  // lookup grid shows no tree, so its aliases would name nothing.
  bool LabelsAsTitles = false;

  // ---- the tree ----
  virtual TOwnedTree RebuildTree();
  TOwnedTree BuildTableTree(TDepTableNode* table);
  void ChooseTree();
  // Masters the engine's join limit (or the 255 aliases) left out of the
  // tree shown, and the note that says so ("" when none); shown below the
  // tree and by the main window.
  int LeftOutMasters() const { return leftOutMasters_; }
  QString LeftOutNote() const;
  QLabel* NoteLabel() const { return noteLabel_; }
  void FillTreeControl(TTVNode* root);
  // The tree as it stands in the control, for composition.
  TComposeTree ControlTree() const;
  TTreeViewCheck* TreeControl() const { return treeControl_; }
  QWidget* TreeWindow() const { return treeWindow_; }
  QPushButton* OkButton() const { return okButton_; }
  QPushButton* UpButton() const { return upButton_; }
  QPushButton* DownButton() const { return downButton_; }
  void MoveCurrentNodeUp();
  void MoveCurrentNodeDown();
  // Enables the move buttons as the selection and TreeLocked allow.
  void UpdateMoveButtons();

  // ---- composition ----
  virtual void ComposeSQL();
  void BuildKeyFields();
  void BuildDefaultOrder();
  void BuildOrderBy();
  // The view's options that composition reads; the settings add the table
  // and the structure component's dialect (EStrandixError without either).
  TComposeOptions ComposeOptions() const;
  TComposeSettings ComposeSettings() const;
  // The prefilter step of every composition while PreFiltered is on
  // (ViewPrefilter.cpp): raises OnPrefiltering and returns the confirmed
  // expression, empty for none; nothing while the view only refreshes. It
  // asks through the installed hook: the main window installs
  // PrefilterDialog, and without a hook there is no expression.
  virtual QString ShowPrefilterDialog();
  using TPrefilterHook = std::function<QString(TView& view)>;
  static void SetPrefilterHook(TPrefilterHook hook);
  static TPrefilterHook PrefilterHook();
  // The "Filtering expression" dialog over this view's columns.
  static QString PrefilterDialog(TView& view);
  // The term a click on column's label gives: the quoted column, the
  // operator and value as a literal of the column's field type; raises
  // EStrandixError when the value is no literal of that type.
  QString PrefilterTerm(int column, const QString& op, const QString& value) const;
  // The structure's type code of the field behind a column key; ftUnknown
  // when the field is not found.
  int FieldTypeOfColumn(const QString& columnKey) const;
  // The name of the table that bears alias in the tree shown; empty when
  // none does.
  QString TableOfAlias(const QString& alias) const;

  // ---- visibility (ViewVisibility.cpp) ----
  // The dataset field of a column key: its position in ColumnKeys, while the
  // view is open and its fields are those the composition made; else -1.
  int ColumnPosition(const QString& columnKey) const;
  // Why single columns cannot be shown or hidden now; empty when they can.
  QString ColumnCommandsBlocked() const;

  // ---- opening (ViewOpening.cpp) ----
  // Shows the table's tree in the tree window without opening the dataset.
  void PrepareTree();
  // The OK button: reopens with the tree as the user shaped it.
  void ApplySelection();
  // Points the column labels at the items of the tree now shown, by their
  // keys (ViewHistory.cpp): a state brought back from the history.
  void RelinkColumnLabels();
  // The table's label in extended mode, else its name.
  QString TableAlias() const;
  void SetTableAlias(const QString& value);
  // The SQL preview of this view's statements; false when cancelled.
  bool ShowSQLQuery(QString& statement);
  // The state pictures of the tree control (index 0 unused).
  const QList<QIcon>& StateImages() const;
  void SetStateImages(const QList<QIcon>& images);
  // The rows of the current view counted: its FROM and WHERE under
  // count(*), names quoted as in its SELECT; empty before a composition.
  QString CountSQL() const { return lists_.CountText(); }
  // The composed SELECT in a total order: the view's ORDER BY, completed
  // by the table's key fields (or the engine's row identity). Invalid when
  // the table has neither: then the rows are not in a total order.
  TPagedStatement ComposedPagedStatement() const;
  // The text the view sends for it (its ORDER BY as composed, with the
  // completing terms behind).
  QString ComposedStatementText(const TPagedStatement& paged) const;
  // The statement the last opening ran, as the SQL preview left it, and
  // whether the person changed it there.
  const QString& SentStatement() const { return sentStatement_; }
  // The values bound to the ? markers of SentStatement, in order.
  const QVariantList& SentBindings() const { return sentBindings_; }
  bool StatementEdited() const { return statementEdited_; }
  // Whether the last opening could label its fields by ColumnKeys: false
  // when a statement edited in the preview gave another column count.
  bool FieldsLabelled() const { return fieldsLabelled_; }

  // ---- sorting and refresh (ViewSorting.cpp) ----
  // The key of the record to come back to, one value per KeyFields entry.
  QVariantList KeyValues;
  // What a refresh locates: the names joined by ";", and the names and
  // values (one each, or lists in the same order).
  QString LocateFields;
  QVariant LocateNames, LocateValues;
  // Ctrl was held at the last double-click on a grid of this view.
  bool CtrlHeld = false;
  // The filter every refresh gives the dataset.
  QString RefreshFilter;
  bool RefreshFiltered = false;
  void StoreKeyValues();
  void StoreLocateArguments();
  void SavePosition();
  void SetLocateArguments(const QStringList& names, const QVariantList& values);
  // Runs the query again as composed, with the order of SortList, and goes
  // back to the saved record; BeforeOpen and AfterOpen fire once each.
  virtual void RefreshTable();
  void RefreshKeepingPosition();
  void GoToSavedRecord();
  // Why the last refresh stands on its first row instead of the saved
  // record; empty when it found it (or had none to find).
  const QString& RefreshNote() const { return refreshNote_; }
  // A double-click on the column at position in ColumnKeys: sorts by it
  // alone, or with adding, adds it, or inverts the direction when it leads
  // the sort (anywhere in it, with invertAnywhere). BLOB columns sort
  // nothing; refused with a message while SortCommandsBlocked says why.
  void SortByColumn(int position, bool adding, bool invertAnywhere = false);
  QString SortCommandsBlocked() const;
  // The fields the rows are sorted by, first first, each with whether it
  // sorts descending; what a grid's header marks.
  QList<std::pair<int, bool>> SortMarks() const;
  // A grid the view owns: its double-clicks sort, its header shows the sort.
  void AttachGrid(TDBGrid* grid);
  void GridDblClick(TDBGrid* grid);
  void GridKeyDown(int key);
  void GridKeyUp(int key);

  // ---- content windows (ViewContent.cpp) ----
  // A click on a cell of column (a field of this view): a memo opens a
  // window with its text, read by the row's key and saved when the window
  // closes; a picture (or other large object) a window that follows the
  // current row. One window per field, kept above over. Other fields open
  // nothing.
  void OpenContentWindow(TField* column, QWidget* over);
  // Ends the content windows before the rows they show go: a memo saves
  // its change, or asks the person. False when a window stays, detached,
  // with a change that could not be saved.
  bool CloseContentWindows();
  // The window open for the field at fieldIndex; nullptr when none.
  TContentWindow* ContentWindowOf(int fieldIndex) const;

  // ---- events ----
  TNotifyEvent OnChangeTableName;
  TNotifyEvent OnPrefiltering, OnRefreshTable;
  TFieldStateEvent OnChangeFieldState;
  TCloseEvent OnCloseTree;
  TNotifyEvent OnSetExtended, OnSetOuterJoin, OnSetPrefiltered, OnSetSelection, OnSetShowForeign,
      OnSetShowPrimary, OnSetShowSQL, OnSetShowTree, OnSetTreeLock;
  TLabelClick OnTreeLabelClick;

 signals:
  // A refresh reopened the view (it sends no opened() of its own).
  void refreshed();

 public:
  // ---- IStructureView hooks that navigation and opening fill later ----
  void RebuildNavigationEntries() override {}
  void CloseView() override { Close(); }
  void ClearHistory() override {}
  void ClearTreeItems() override;

 protected:
  // The current row's values of table's fields under alias: the row of
  // that table which the columns of alias show.
  QList<TRowValue> RowValuesOf(const QString& alias, const TDepTableNode* table) const;
  // The columns, with the current row's values, that single out the row of
  // table under alias among the rows held (its key's, else all it has).
  QList<std::pair<int, QVariant>> ColumnsOfRow(const QString& alias, const TDepTableNode* table);
  // The opening: compose, preview, run, label and hide (ViewOpening.cpp).
  void OpenCursor() override;
  std::unique_ptr<TCursor> CreateHandle() override;
  void DoBeforeOpen() override;
  void DoAfterOpen() override;
  // The content windows end while their rows are still there.
  void DoBeforeClose() override;
  QString RowsCaption() const override { return tableName_; }
  void LabelFields();
  // The table a column comes from: its tree item sits in the "Fields"
  // folder of its table's node. nullptr when it cannot be told.
  static const TDepTableNode* TableOfColumn(const QTreeWidgetItem* fieldItem);
  // Tree window set-up and its close (ViewTreeWindow.cpp).
  void SetUpTreeWindow();
  void TreeWindowClosing(TCloseAction& action);
  void ApplyTreeWindowHints();
  // Shows or hides the tree window, in its kept place the first time.
  void ShowTreeWindow(bool visible);
  // Tree control handlers.
  void TreeLabelEdited(QTreeWidgetItem* item, QString& text);
  void TreeLabelClicked();
  // Copies an item's new state into its node, and shows or hides the
  // field's column or the table (ViewVisibility.cpp).
  virtual void TreeStateChanged(QTreeWidgetItem* item);
  void ExpandTableNodes(QTreeWidgetItem* item);

 private:
  void CreateControls();
  // The structure component; raises EStrandixError naming the view without one.
  TDBStruct& RequireDBStruct() const;
  TTreeBuildSettings BuildSettings() const;
  void SetCaption();
  // Counts the masters left out of the tree shown and updates the note.
  void NoteLeftOutMasters(const TTVNode* root);
  // Shows or hides the column of key in the open grid and in HiddenColumns;
  // a column whose field the tree hides is not shown by an option.
  void ShowKeyColumn(const QString& columnKey, bool shown);
  void FieldStateChanged(QTreeWidgetItem* item, TTVNode* node, int state);
  void RootStateChanged(QTreeWidgetItem* item, TTVNode* node, int state);
  TContentWindow* MakeMemoWindow(TField* column, QWidget* over);
  TContentWindow* MakePictureWindow(TField* column, QWidget* over);
  // The node of a field's tree item; nullptr without one.
  static TTVNode* NodeOfField(const TField* field);
  // Lets go of a window: its field's node no longer says it is open.
  void ForgetContentWindow(TContentWindow* window);
  // The field's node no longer says a window of it is open.
  void ClearContentOpen(int fieldIndex);
  void Raise(const TNotifyEvent& event) {
    if (event) event(this);
  }

  QPointer<TDBStruct> dbStruct_;
  QString tableName_;
  TViewOptions options_;
  bool savedSelection_ = false;
  quint8 maxPassInDepth_ = 2;
  bool fieldsLabelled_ = false;
  QString sentStatement_;
  QVariantList sentBindings_;
  bool statementEdited_ = false;
  TCompositionState lists_;
  mutable TDepTableNode* table_ = nullptr;
  mutable quint64 tableGeneration_ = 0;
  int leftOutMasters_ = 0;
  QString refreshNote_;

  QWidget* treeWindow_ = nullptr;  // owned
  bool treePlaceRestored_ = false;
  TTreeViewCheck* treeControl_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* upButton_ = nullptr;
  QPushButton* downButton_ = nullptr;
  QLabel* noteLabel_ = nullptr;
  QList<QPointer<TContentWindow>> contentWindows_;
};

}  // namespace strandix
