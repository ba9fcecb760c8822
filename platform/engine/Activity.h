// What the program is waiting for at this moment ("the server of alias
// 'SALES' to accept the connection"), so that a time limit can say what it
// ran out on. A scope names its wait; scopes nest, the innermost counts.
#pragma once

#include <QString>

namespace strandix {

class TWaitingFor {
 public:
  explicit TWaitingFor(const QString& what);
  ~TWaitingFor();
  TWaitingFor(const TWaitingFor&) = delete;
  TWaitingFor& operator=(const TWaitingFor&) = delete;

  // The innermost wait of any thread; empty when nothing is waited for.
  static QString Current();

 private:
  QString previous_;
};

}  // namespace strandix
