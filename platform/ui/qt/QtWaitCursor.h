// The wait cursor of the seam, shown over the whole application.
#pragma once

#include "platform/seam/Dialogs.h"

namespace strandix {

class QtWaitCursor : public IWaitCursor {
 public:
  void begin() override;
  void end() override;
};

}  // namespace strandix
