// The components' own failures ("Table '...' not found", ...). Messages that
// span lines separate them with line feed then carriage return (LineBreak).
#pragma once

#include <QString>
#include <stdexcept>

namespace strandix {

inline const QString LineBreak = QStringLiteral("\n\r");

class EStrandixError : public std::runtime_error {
 public:
  explicit EStrandixError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

}  // namespace strandix
