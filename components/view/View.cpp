/*
 * Ties a dataset to its structure component and table, keeps the view options in step with the
 * tree window and its OK and move buttons, and hands each composition step to TSelectComposer.
 * Setting the structure or the table name drops the cached table record, and Table() looks it up
 * again on next use or whenever the structure's tables generation changes. Most option setters
 * skip unchanged values, store the option, adjust controls or reopen, and then raise their event.
 * ComposeSettings joins the options, the table and the structure, so every build step needs a
 * structure and a found table.
 */
#include "components/view/View.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <utility>

#include "components/browse/ContentWindow.h"
#include "components/browse/TreeViewCheck.h"
#include "components/compose/SelectComposition.h"
#include "components/model/StrandixError.h"
#include "components/structure/DBStruct.h"
#include "platform/seam/Dialogs.h"

namespace strandix {

TView::TView(QObject* owner) : TDBDataSet(owner) {
  lists_.SortList.OnChange = [this] {
    // Only with a structure: Table() goes through RequireDBStruct, which raises EStrandixError
    // without one.
    if (dbStruct_) SortListChanged(lists_.SortList, [this] { return Table(); });
  };
  // Must come before SetSelection, which shows or hides the OK button that the controls create.
  CreateControls();
  SetSelection(false);
}

TView::~TView() {
  // Nothing is saved from here: a window still open has lost its rows.
  for (const QPointer<TContentWindow>& w : contentWindows_) {
    if (!w) continue;
    // Cut before deleting, so the window's destroyed handler does not call back into this
    // half-destroyed view or change contentWindows_ while it is being walked.
    disconnect(w, nullptr, this, nullptr);
    delete w;
  }
  // Stops the structure from reaching this view after it is gone.
  if (dbStruct_) dbStruct_->RemoveView(this);
  PresetTree.reset();
  delete treeWindow_;
}

void TView::CreateControls() {
  SetUpTreeWindow();
  UpdateMoveButtons();
}

TDBStruct& TView::RequireDBStruct() const {
  if (!dbStruct_)
    throw EStrandixError(QStringLiteral("The Strandix ") + objectName() +
                         QStringLiteral(" is not connected to a DBStruct"));
  return *dbStruct_;
}

void TView::SetDBStruct(TDBStruct* value) {
  if (value == dbStruct_) return;
  if (dbStruct_) dbStruct_->RemoveView(this);
  // The cached record belonged to the old structure; Table() finds it again under the new one.
  table_ = nullptr;
  if (value) {
    SetDatabase(value);
    value->AddView(this);
  } else {
    SetDatabase(nullptr);
  }
  dbStruct_ = value;
}

void TView::SetTableName(const QString& value) {
  CheckInactive();
  tableName_ = value;
  table_ = nullptr;
  Raise(OnChangeTableName);
}

TDepTableNode* TView::Table() const {
  TDBStruct& dbs = RequireDBStruct();
  // The cache holds only while the structure's tables generation is unchanged; rereading the
  // structure changes it and forces a new FindTable.
  if (!table_ || tableGeneration_ != dbs.TablesGeneration()) {
    table_ = dbs.FindTable(tableName_);
    tableGeneration_ = dbs.TablesGeneration();
  }
  return table_;
}

void TView::SetOption(TViewOption option, bool value) {
  using TSetter = void (TView::*)(bool);
  static const std::pair<TViewOption, TSetter> kSetters[] = {
      {&TViewOptions::Extended, &TView::SetExtended},
      {&TViewOptions::OuterJoin, &TView::SetOuterJoin},
      {&TViewOptions::PreFiltered, &TView::SetPreFiltered},
      {&TViewOptions::Selection, &TView::SetSelection},
      {&TViewOptions::ShowForeignKeyFields, &TView::SetShowForeignKeyFields},
      {&TViewOptions::ShowPrimaryKeyFields, &TView::SetShowPrimaryKeyFields},
      {&TViewOptions::ShowHint, &TView::SetShowHint},
      {&TViewOptions::ShowSQL, &TView::SetShowSQL},
      {&TViewOptions::ShowTree, &TView::SetShowTree},
      {&TViewOptions::TreeLocked, &TView::SetTreeLocked},
  };
  // Linear search over the table; an option that is not listed is ignored.
  for (const auto& [field, setter] : kSetters)
    if (field == option) {
      (this->*setter)(value);
      return;
    }
}

void TView::SetExtended(bool value) {
  if (value == options_.Extended) return;
  options_.Extended = value;
  if (Active()) RebuildNavigationEntries();
  Raise(OnSetExtended);
}

void TView::SetOuterJoin(bool value) {
  if (value == options_.OuterJoin) return;
  if (value && dbStruct_ && dbStruct_->Dialect() == QLatin1String("MSSQL") &&
      dbStruct_->ServerVersion() < 65) {
    Dialogs().showMessage(QStringLiteral(
        "Outer joins are not supported with MS SQL Server prior to version 6.5, inner joins "
        "will be used instead."));
    // On refusal the option stays off, yet the view still reopens and the event is raised as for
    // any change.
    options_.OuterJoin = false;
  } else {
    options_.OuterJoin = value;
  }
  // Reopens only when a table is named and the dataset is open, so the new join mode takes effect
  // in the SELECT.
  if (!tableName_.isEmpty() && Active()) {
    Close();
    Open();
  }
  // Also after a refusal: the main window carries the value back.
  Raise(OnSetOuterJoin);
}

void TView::SetPreFiltered(bool value) {
  if (value == options_.PreFiltered) return;
  options_.PreFiltered = value;
  Raise(OnSetPrefiltered);
}

void TView::SetSelection(bool value) {
  options_.Selection = value;
  // SetShowTree then finds Selection already true and does not call back here, so the two setters
  // do not recurse.
  if (value && !options_.ShowTree) SetShowTree(true);
  okButton_->setVisible(value);
  Raise(OnSetSelection);
}

void TView::SetShowHint(bool value) {
  options_.ShowHint = value;
  ApplyTreeWindowHints();
}

void TView::SetShowSQL(bool value) {
  if (value == options_.ShowSQL) return;
  options_.ShowSQL = value;
  Raise(OnSetShowSQL);
}

void TView::SetShowTree(bool value) {
  if (value == options_.ShowTree) return;
  options_.ShowTree = value;
  if (value) {
    // Restores the selection saved when the tree was hidden: with Selection true, hiding saves
    // true and clears Selection; showing again sets it back to true.
    if (!options_.Selection) SetSelection(savedSelection_);
  } else {
    savedSelection_ = options_.Selection;
    SetSelection(false);
  }
  // Reopens the table nodes from the root, but only when the tree has items.
  if (treeControl_->topLevelItemCount() > 0) ExpandTableNodes(treeControl_->topLevelItem(0));
  ShowTreeWindow(value);
  Raise(OnSetShowTree);
}

void TView::SetTreeLocked(bool value) {
  if (value == options_.TreeLocked) return;
  options_.TreeLocked = value;
  UpdateMoveButtons();
  Raise(OnSetTreeLock);
}

TComposeOptions TView::ComposeOptions() const {
  TComposeOptions o;
  o.OuterJoin = options_.OuterJoin;
  o.PreFiltered = options_.PreFiltered;
  o.ShowPrimaryKeyFields = options_.ShowPrimaryKeyFields;
  o.ShowForeignKeyFields = options_.ShowForeignKeyFields;
  return o;
}

TComposeSettings TView::ComposeSettings() const {
  // Raises EStrandixError without a structure and dereferences Table(), so the table must already
  // be found.
  return ComposeSettingsOf(RequireDBStruct(), *Table(), ComposeOptions());
}

void TView::ComposeSQL() {
  TComposeOptions options = ComposeOptions();
  // The prefilter dialog runs inside composition, at the point where the composer asks for the
  // expression.
  options.Prefilter = [this] { return ShowPrefilterDialog(); };
  ComposeViewSQL(RequireDBStruct(), *Table(), options, ControlTree(), lists_);
}

void TView::BuildKeyFields() {
  const TComposeSettings settings = ComposeSettings();
  TSelectComposer(lists_, settings, RequireDBStruct()).BuildKeyFields();
  // Sized to the key just built: one null value per KeyFields entry.
  KeyValues = QVariantList(lists_.KeyFields.size());
}

void TView::BuildDefaultOrder() {
  const TComposeSettings settings = ComposeSettings();
  TSelectComposer(lists_, settings, RequireDBStruct()).BuildDefaultOrder(ControlTree());
}

void TView::BuildOrderBy() {
  const TComposeSettings settings = ComposeSettings();
  TSelectComposer(lists_, settings, RequireDBStruct()).BuildOrderBy();
}

}  // namespace strandix
