// The one error the demo loader raises: a message a person can act on
// (which engine, which table, what the server said).
#pragma once

#include "platform/errors/MessageError.h"

namespace strandix::demodb {

class EDemoDatabaseError : public strandix::EMessageError {
 public:
  using EMessageError::EMessageError;
};

}  // namespace strandix::demodb
