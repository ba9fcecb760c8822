// Errors of the database layer. Messages name the alias or database, the
// table and what the server said, so that a person can act on them.
#pragma once

#include <QString>

#include "platform/errors/MessageError.h"

namespace strandix {

class EDatabaseError : public EMessageError {
 public:
  using EMessageError::EMessageError;
};

// An error reported by a server or driver (the engine's error).
class EDBEngineError : public EDatabaseError {
 public:
  EDBEngineError(const QString& message, const QString& serverText = {})
      : EDatabaseError(message), serverText_(serverText) {}
  const QString& ServerText() const { return serverText_; }

 private:
  QString serverText_;
};

// An alias left out for a bad section of the alias file: names the file,
// the alias and the line.
class EAliasError : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};

}  // namespace strandix
