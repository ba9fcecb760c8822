// Serialises demo loads into one database across processes (tests run in
// parallel and may all ask for the demo at once).
#pragma once

#include <QLockFile>
#include <QSqlDatabase>
#include <memory>

#include "tools/demo-db/DemoEngine.h"

namespace strandix::demodb {

class TDemoLoadLock {
 public:
  // Waits for the lock; raises EDemoDatabaseError when it cannot get it.
  TDemoLoadLock(QSqlDatabase& db, TDemoEngine engine);
  ~TDemoLoadLock();
  TDemoLoadLock(const TDemoLoadLock&) = delete;
  TDemoLoadLock& operator=(const TDemoLoadLock&) = delete;

 private:
  QSqlDatabase& db_;
  TDemoEngine engine_;
  bool serverLock_ = false;
  std::unique_ptr<QLockFile> file_;
};

}  // namespace strandix::demodb
