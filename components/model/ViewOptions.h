// The options the structure component shares with its views, and their
// defaults. The component holds one set and passes each change of a field
// on to every view (IStructureView::SetOption; ShowAllTables only the
// component's table lists read); a view holds its own copy, and the main
// window mirrors them in its check boxes.
#pragma once

namespace strandix {

struct TViewOptions {
  bool Extended = false;  // labels instead of names
  bool OuterJoin = true;
  bool PreFiltered = false;
  bool Selection = false;  // masters are chosen in the tree first, applied with OK
  bool ShowAllTables = false;
  bool ShowForeignKeyFields = true;
  bool ShowHint = true;
  bool ShowPrimaryKeyFields = true;
  bool ShowSQL = false;
  bool ShowTree = true;
  bool TreeLocked = false;
  bool operator==(const TViewOptions&) const = default;
};

// One option: a field of TViewOptions (&TViewOptions::ShowTree).
using TViewOption = bool TViewOptions::*;

}  // namespace strandix
