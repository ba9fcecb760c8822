#include "components/view/Strandix.h"

#include <QAction>
#include <QMenu>

namespace strandix {

TStrandix::TStrandix(QObject* owner) : TView(owner) { GoingBack = false; }

TStrandix::~TStrandix() {
  ClearHistory();
  historyCaptions_.clear();
}

void TStrandix::ResetNavigation() {
  historyCaptions_.clear();
  TCompositionState& lists = Lists();
  lists.NavigationSource.clear();
  lists.OriginFilter.clear();
  navigationOrigin_ = TNavigationOrigin();
  NavigationReference = nullptr;
  NavigationOriginFields.clear();
  ClearHistory();
  if (QAction* previous = MenuItem("MenuItemPrevious")) previous->setEnabled(false);
}

void TStrandix::SetTableName(const QString& value) {
  // Only an open view refuses a new table; check before touching the
  // navigation state so that a refusal changes nothing.
  CheckInactive();
  if (Navigating)
    Navigating = false;
  else if (!GoingBack)
    ResetNavigation();
  TView::SetTableName(value);
}

}  // namespace strandix
