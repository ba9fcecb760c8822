// TStrandix: the published view. It adds the grid's popup menu with its
// commands and navigation entries (ViewNavigation.cpp), the navigation
// state whose history "&Previous" walks back (ViewHistory.cpp), the
// grouped count (editing/CountGroupBy.cpp), and the settings of the record
// edit form.
#pragma once

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include "components/compose/NavigationEntries.h"
#include "components/view/View.h"

class QAction;

namespace strandix {

class TDBGrid;
class TEditForm;
class TRowStatements;
struct TRowStatement;
struct TRowValue;

// One link field of the foreign key a navigation followed, with the value
// of its master field in the row navigated from.
struct TNodeOrigin {
  QString DepField;
  QString MastField;  // empty when made by navigation; the record edit form fills it
  QVariant Value;
  quint8 FieldType = 0;
  bool Matched = false;
};

// The foreign key followed at the first level and its link values.
struct TNavigationOrigin {
  TMasterTableNode* Reference = nullptr;
  QList<TNodeOrigin> Origins;
};

// The state of a view before one navigation step.
struct TNodeHistory {
  QString TableName;
  // Query text, column bookkeeping, sort list, key fields and the
  // navigation context, its origin filter included.
  TCompositionState Lists;
  TMasterTableNode* NavigationReference = nullptr;
  QStringList NavigationOriginFields;
  TNavigationOrigin NavigationOrigin;
  // The row left: its key fields by dataset field name and their values,
  // and its position for a view whose key columns were not at hand.
  QString LocateFields;
  QVariantList LocateValues;
  int RecNo = 0;
  QString Filter;
  bool Filtered = false;
  bool OrderDesc = false;
  int PopupColumn = 0;
};

class TStrandix : public TView {
  Q_OBJECT
 public:
  explicit TStrandix(QObject* owner = nullptr);
  ~TStrandix() override;

  void SetTableName(const QString& value) override;

  // ---- popup menu (ViewNavigation.cpp) ----
  // The menu the view fills with its commands and entries (not owned);
  // setting it installs the fixed commands behind the menu's own items.
  QMenu* PopupMenu() const { return popupMenu_.data(); }
  void SetPopupMenu(QMenu* menu);
  // The menu's OnPopup: enables the commands for the rows there are and
  // remembers the grid it was opened on.
  void PopupOpened();
  // Replaces the navigation entries by those of the current table and
  // tree.
  void RebuildNavigationEntries() override;
  // Items the menu held before the view's were added, and the index where
  // the navigation entries start.
  int ForeignItemCount() const { return foreignItemCount_; }
  int FixedItemCount() const { return fixedItemCount_; }
  int PreviousItemIndex() const { return fixedItemCount_ - 2; }
  // The record of each navigation entry now in the menu, in creation order.
  const QList<TMenuSQL>& MenuSQLList() const { return menuSQLList_; }
  TDBGrid* PopupGrid() const;
  int PopupColumn() const { return popupColumn_; }

  // ---- navigation and history (ViewNavigation.cpp, ViewHistory.cpp) ----
  // The click of a navigation entry: the rows of its detail table that
  // belong to the current row.
  void NavigateToDetail(QAction* entry);
  // "&Previous": the table before the last step, on the row left.
  void GoBack();
  // Pops the top history record into the view.
  void RestoreFromHistory();
  void ClearHistory() override;
  int HistoryDepth() const { return int(history_.size()); }
  const TNavigationOrigin& NavigationOrigin() const { return navigationOrigin_; }
  // One caption per navigation step, for the main window's memo.
  const QStringList& HistoryCaptions() const { return historyCaptions_; }

  // ---- grouped count (editing/CountGroupBy.cpp) ----
  // "&Count": asks for group-by columns and shows the counted rows.
  void CountGroupBy();

  // ---- record commands (editing/RecordCommands.cpp) ----
  // "&Insert" and "&Update": the record edit form, then one statement that
  // changes exactly one row, and the view back on that record.
  void InsertRecord();
  void UpdateRecord();
  // "&Delete": after a confirmation, the current row, and the view on its
  // neighbour.
  void DeleteRecord();
  // Why the record commands are off for the rows shown; empty when on.
  QString RecordCommandsBlocked() const;
  // The statements of the view's table in its engine and dialect.
  TRowStatements RowStatements() const;
  // The current row's values of the view's table's fields.
  QList<TRowValue> CurrentRowValues() const;

  // The most rows a master-table grid of the record edit form shows at once.
  int NRecordsAdd() const { return nRecordsAdd_; }
  void SetNRecordsAdd(int value) { nRecordsAdd_ = value; }

  // Set by a navigation step just before it changes the table: the change
  // keeps the navigation state.
  bool Navigating = false;

 protected:
  // Drops the history, its captions and the navigation origin.
  virtual void ResetNavigation();

 private:
  QAction* MenuItem(const char* name) const;
  // The record commands' steps (editing/RecordCommands.cpp).
  bool AcceptInsert(TEditForm& form, QVariantList& locate);
  bool AcceptUpdate(TEditForm& form, const QList<TRowValue>& row, QVariantList& locate);
  // How a row statement ended: run, refused (the person may try again), or
  // cancelled in the SQL preview (the command ends).
  enum class TRan { Ran, Refused, Cancelled };
  TRan RunRowStatement(TRowStatement& s, const QString& what, QVariantList& returned,
                       QVariant* insertId = nullptr);
  // Whether a statement of the form's ran; a refused one keeps the form
  // open, a cancelled preview ends the command with the form.
  static bool RanFromForm(TRan ran, TEditForm& form);
  void SetLocateTarget(const QVariantList& values);
  void RefreshAfterChange(const QString& change, bool located);
  void AddNavigationItems(QMenu* target, const QList<TMenuSQL>& entries);
  void RemoveNavigationEntries();
  // The history caption of a step from the origin alias (ViewNavigation.cpp).
  QString StepCaption(const QString& originAlias, bool fromMaster) const;
  TNodeHistory SnapshotState() const;
  // Reopens with the restored query and stands on the row the record left.
  void ReopenAtRow(const TNodeHistory& record);
  // Undoes a step whose opening failed: back on the row it started from.
  void UndoStep();

  QPointer<QMenu> popupMenu_;
  int foreignItemCount_ = 0;
  int fixedItemCount_ = 0;
  QList<TMenuSQL> menuSQLList_;
  QPointer<QObject> popupGrid_;  // a TDBGrid
  int popupColumn_ = 0;
  QList<TNodeHistory> history_;  // the top is the last
  TNavigationOrigin navigationOrigin_;
  int nRecordsAdd_ = 10;
  bool changeRan_ = false;
  QStringList historyCaptions_;
};

}  // namespace strandix
