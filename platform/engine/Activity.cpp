/*
 * Keeps one process-wide wait text behind a mutex; each TWaitingFor saves the text it replaces and
 * puts it back when destroyed.
 */
#include "platform/engine/Activity.h"

#include <QMutex>

namespace strandix {

namespace {

QMutex mutex;
QString current;

}  // namespace

TWaitingFor::TWaitingFor(const QString& what) {
  QMutexLocker lock(&mutex);
  previous_ = current;
  current = what;
}

TWaitingFor::~TWaitingFor() {
  QMutexLocker lock(&mutex);
  current = previous_;
}

QString TWaitingFor::Current() {
  QMutexLocker lock(&mutex);
  return current;
}

}  // namespace strandix
