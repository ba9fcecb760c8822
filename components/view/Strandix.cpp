#include "components/view/Strandix.h"

#include <QMenu>

namespace strandix {

TStrandix::TStrandix(QObject* owner) : TView(owner) { GoingBack = false; }

TStrandix::~TStrandix() { historyCaptions_.clear(); }

void TStrandix::ResetNavigation() {
  historyCaptions_.clear();
  ClearHistory();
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
