// The one error the demo loader raises: a message a person can act on
// (which engine, which table, what the server said).
#pragma once

#include <QString>
#include <stdexcept>

namespace strandix::demodb {

class EDemoDatabaseError : public std::runtime_error {
 public:
  explicit EDemoDatabaseError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const { return message_; }

 private:
  QString message_;
};

}  // namespace strandix::demodb
