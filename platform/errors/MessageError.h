// The base of the program's errors: a message a person can act on (which
// alias, which table, what the server said). The message is kept as text
// and, for code that knows only std::exception, as UTF-8 in what(). Each
// layer raises a class of its own derived from it; code that reports any
// of them catches this one.
#pragma once

#include <QString>
#include <stdexcept>

namespace strandix {

class EMessageError : public std::runtime_error {
 public:
  explicit EMessageError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

}  // namespace strandix
