// What the structure component asks of a view registered with it. The view
// dataset implements it; the component keeps the views in registration
// order and does not own them.
#pragma once

#include <QString>

namespace strandix {

class TDBStruct;

class IStructureView {
 public:
  virtual ~IStructureView() = default;

  // Option setters, one for each field of TViewOptions but ShowAllTables,
  // passed on from the component's setters of the same name.
  virtual void SetExtended(bool value) = 0;
  virtual void SetShowTree(bool value) = 0;
  virtual void SetTreeLocked(bool value) = 0;
  virtual void SetOuterJoin(bool value) = 0;
  virtual void SetPreFiltered(bool value) = 0;
  virtual void SetSelection(bool value) = 0;
  virtual void SetShowForeignKeyFields(bool value) = 0;
  virtual void SetShowPrimaryKeyFields(bool value) = 0;
  virtual void SetShowHint(bool value) = 0;
  virtual void SetShowSQL(bool value) = 0;

  // The view's table; empty when it has none.
  virtual QString TableName() const = 0;
  virtual void SetTableName(const QString& name) = 0;
  // Rebuilds the navigation entries of the view's popup menu.
  virtual void RebuildNavigationEntries() = 0;
  // Closes the view's dataset.
  virtual void CloseView() = 0;
  // Releases the view's navigation history.
  virtual void ClearHistory() = 0;
  // Empties the view's tree control of all its items.
  virtual void ClearTreeItems() = 0;
  // nullptr when the component goes away: the view forgets it.
  virtual void SetDBStruct(TDBStruct* dbStruct) = 0;
};

}  // namespace strandix
