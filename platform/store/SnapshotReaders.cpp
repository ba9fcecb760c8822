#include "platform/store/SnapshotReaders.h"

#include <sqlite3.h>

namespace strandix::store {

namespace {

bool Run(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace

TSnapshotReaders::TSnapshotReaders(sqlite3* db, int count, int busyTimeoutMs) {
  if (count < 1 || !sqlite3_get_autocommit(db) || sqlite3_db_readonly(db, "main") != 0) return;
  // The file db has open, by its full path: a path as db was given it may
  // be relative to a folder that is no longer the working one.
  const char* name = sqlite3_db_filename(db, "main");
  if (!name || !*name) return;  // a store in memory
  for (int i = 0; i < count; ++i) {
    sqlite3* r = nullptr;
    const int rc = sqlite3_open_v2(name, &r, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_close_v2(r);
      closeAll();
      return;
    }
    readers_.push_back(r);
    sqlite3_busy_timeout(r, busyTimeoutMs);
    // A scan reads each page once: a small page cache each keeps the
    // readers' memory to what one connection would use.
    if (!Run(r, "PRAGMA query_only = 1") || !Run(r, "PRAGMA cache_size = -512")) {
      closeAll();
      return;
    }
  }
  // A writer at work now is not waited for: db reads alone instead.
  sqlite3_busy_timeout(db, 0);
  const bool locked = Run(db, "BEGIN IMMEDIATE");
  bool pinned = locked;
  for (sqlite3* r : readers_) {
    if (!pinned) break;
    // A read transaction takes its state at its first read, and keeps it
    // while it lasts.
    pinned = Run(r, "BEGIN") && Run(r, "SELECT 1 FROM keys LIMIT 1") &&
             sqlite3_txn_state(r, "main") == SQLITE_TXN_READ;
  }
  if (locked) Run(db, "ROLLBACK");  // nothing was written
  sqlite3_busy_timeout(db, busyTimeoutMs);
  if (!pinned) closeAll();
}

TSnapshotReaders::~TSnapshotReaders() { closeAll(); }

void TSnapshotReaders::closeAll() {
  for (sqlite3* r : readers_) {
    if (!sqlite3_get_autocommit(r)) Run(r, "ROLLBACK");
    sqlite3_close_v2(r);
  }
  readers_.clear();
}

}  // namespace strandix::store
