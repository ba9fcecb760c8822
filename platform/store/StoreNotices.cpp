/*
 * Holds one process-wide, mutex-guarded queue of store notices. A text is queued only the first
 * time it is posted, and taking the notices leaves the set of seen texts intact, so a taken notice
 * never comes back in the same run.
 */
#include "platform/store/StoreNotices.h"

#include <QMutex>
#include <QSet>

namespace strandix {

namespace {

struct TNotices {
  QMutex lock;
  QSet<QString> posted;
  QStringList pending;
};

TNotices& Notices() {
  static TNotices notices;
  return notices;
}

}  // namespace

void PostStoreNotice(const QString& text) {
  TNotices& n = Notices();
  QMutexLocker locker(&n.lock);
  if (n.posted.contains(text)) return;
  n.posted.insert(text);
  n.pending.append(text);
}

QStringList TakeStoreNotices() {
  TNotices& n = Notices();
  QMutexLocker locker(&n.lock);
  QStringList taken;
  // The swap empties pending while still under the lock.
  taken.swap(n.pending);
  return taken;
}

}  // namespace strandix
