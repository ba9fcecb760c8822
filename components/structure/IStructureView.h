// What the structure component asks of a view registered with it. The view
// dataset implements it; the component keeps the views in registration
// order and does not own them.
#pragma once

#include <QString>

#include "components/model/ViewOptions.h"

namespace strandix {

class TDBStruct;

class IStructureView {
 public:
  virtual ~IStructureView() = default;

  // The component's option changed to value (any field of TViewOptions
  // but ShowAllTables): the view sets its own copy as its setter of the
  // same name does. Only changes travel: a view keeps the options it has
  // when it joins a component, since its setters act (show the tree
  // window, reopen the query, raise the main window's events) and a view
  // may hold a value the component does not (an outer join it refused).
  virtual void SetOption(TViewOption option, bool value) = 0;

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
