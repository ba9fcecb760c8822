// Extra connections on a store file that all read one and the same state of
// it, so that one large read can be shared among threads.
//
// The SQLite of the system is built without its snapshot interface, so the
// state is held still instead: while the store's own connection holds the
// write lock nobody can commit, and each reader's read transaction, begun
// then, sees the last commit, and keeps seeing it to its end. The lock is
// held only while the readers begin (a few milliseconds): a writer that
// comes then waits for it, as it waits for any other writer.
#pragma once

#include <cstddef>
#include <vector>

struct sqlite3;

namespace strandix::store {

class TSnapshotReaders {
 public:
  // Up to `count` readers on the file `db` has open, with the state db's
  // next read transaction would see. None when that state cannot be had
  // at once: db is in a transaction, another connection is writing, the
  // file is read only, in memory or cannot be opened again; the caller then
  // reads on db alone. busyTimeoutMs is db's own, given back after the lock.
  TSnapshotReaders(sqlite3* db, int count, int busyTimeoutMs);
  // Ends the readers' transactions and closes them.
  ~TSnapshotReaders();
  TSnapshotReaders(const TSnapshotReaders&) = delete;
  TSnapshotReaders& operator=(const TSnapshotReaders&) = delete;

  bool empty() const { return readers_.empty(); }
  int size() const { return static_cast<int>(readers_.size()); }
  // Each is used by one thread at a time.
  sqlite3* reader(int i) const { return readers_[static_cast<size_t>(i)]; }

 private:
  void closeAll();
  std::vector<sqlite3*> readers_;
};

}  // namespace strandix::store
