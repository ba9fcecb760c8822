// Errors of the database layer. Messages name the alias or database, the
// table and what the server said, so that a person can act on them.
#pragma once

#include <QList>
#include <QString>

#include "platform/errors/MessageError.h"

namespace strandix {

class EDatabaseError : public EMessageError {
 public:
  using EMessageError::EMessageError;
};

// One error of the engine's reply: the server's own code for it (a
// SQLSTATE, an error number) and its words.
struct TEngineError {
  QString NativeError;
  QString Message;
};

// An error reported by a server or driver (the engine's error).
class EDBEngineError : public EDatabaseError {
 public:
  EDBEngineError(const QString& message, const QString& serverText = {},
                 const QList<TEngineError>& errors = {})
      : EDatabaseError(message), serverText_(serverText), errors_(errors) {}
  const QString& ServerText() const { return serverText_; }
  // Each error of the reply, first first; empty where the engine's words
  // were not told apart (the message then holds them).
  const QList<TEngineError>& Errors() const { return errors_; }

 private:
  QString serverText_;
  QList<TEngineError> errors_;
};

// An alias left out for a bad section of the alias file: names the file,
// the alias and the line.
class EAliasError : public EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};

}  // namespace strandix
