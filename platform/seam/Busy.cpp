/*
 * Keeps the installed busy implementation in one file-local pointer that SetBusy swaps.
 */
#include "platform/seam/Busy.h"

namespace strandix {

namespace {
IBusy* installed = nullptr;
}

IBusy* Busy() { return installed; }

IBusy* SetBusy(IBusy* b) {
  IBusy* previous = installed;
  installed = b;
  return previous;
}

}  // namespace strandix
