// The components' own failures ("Table '...' not found", ...). Messages that
// span lines separate them with line feed then carriage return (LineBreak).
#pragma once

#include <QString>

#include "platform/errors/MessageError.h"

namespace strandix {

inline const QString LineBreak = QStringLiteral("\n\r");

class EStrandixError : public EMessageError {
 public:
  using EMessageError::EMessageError;
};

}  // namespace strandix
