#include "platform/engine/Worker.h"

#include <stdlib.h>  // on_exit

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/engine/Cancel.h"
#include "platform/seam/Busy.h"
#include "platform/seam/Dialogs.h"

namespace strandix {

namespace {

// How long work may take before the busy indicator shows.
constexpr int kIndicatorDelayMs = 500;
// Most work is done in less: waiting for it without an event loop spares
// a loop per fetched block.
constexpr int kQuickWaitMs = 20;

// Runs being waited for on the main thread.
std::atomic<int> waiting{0};

// What a job leaves for its waiter.
struct TJobState {
  QSemaphore done;
  std::exception_ptr error;
  TCancelState cancel;
  // Whether the work returned, and whether its waiter left it first: the
  // one of the two that comes second decides what happens to its results.
  std::mutex mutex;
  bool returned = false;
  bool left = false;
  // How far work of counted steps got (ReportProgress); total 0: not yet.
  std::atomic<int> stepsDone{0};
  std::atomic<int> stepsTotal{0};
};

// The job the worker thread runs now, for ReportProgress.
thread_local TJobState* currentJob = nullptr;
// Where ReportProgress goes when work runs in place.
thread_local const TStepReport* inPlaceSteps = nullptr;

// Work that was left may return while the process ends, when what it would
// release (Qt's list of connections, the client libraries) is being torn
// down. From then on left work releases nothing and its thread waits for
// the end of the process.
std::mutex leftWorkMutex;
bool processEnding = false;
int leftBlocked = 0;  // left work whose call has not returned yet

void ProcessEnds() {
  std::lock_guard lock(leftWorkMutex);
  processEnding = true;
}

// A client library's own teardown at exit may wait for a call still
// blocked in it: Firebird's waits for a connect as long as the client's
// connection timeout (three minutes unless its configuration says less).
// With such a call left, the process ends without the libraries' teardown,
// its output written.
void ProcessExits(int status, void*) {
  std::unique_lock lock(leftWorkMutex);
  processEnding = true;
  if (leftBlocked == 0) return;
  std::fflush(nullptr);
  std::_Exit(status);
}

void WatchForProcessEnd() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Before the application object's end, and before that of Qt's
    // statics and the client libraries: the exit handlers run in the
    // reverse order of their registration, after the libraries' own.
    qAddPostRoutine(&ProcessEnds);
    on_exit(&ProcessExits, nullptr);
  });
}

void ReleaseLeftWork(const std::function<void()>& whenLeft) {
  std::unique_lock lock(leftWorkMutex);
  --leftBlocked;
  if (processEnding) {
    lock.unlock();
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  if (whenLeft) whenLeft();
}

// Waits for the job, the window painting meanwhile; after about half a
// second the busy indicator shows. Returns false when the wait was given
// up: on Cancel when leavable, or when limitMs passed (0: no limit).
bool WaitForJob(TJobState& state, const QString& what, bool leavable, int limitMs,
                const TStepReport& onStep = {}) {
  if (state.done.tryAcquire(1, kQuickWaitMs)) {
    if (onStep && state.stepsTotal.load() > 0)
      onStep(state.stepsDone.load(), state.stepsTotal.load());
    return true;
  }
  // The window paints meanwhile; what the person types or clicks waits
  // until the work is done, or goes to the busy indicator once it shows.
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<IBusyIndicator> indicator;
  bool givenUp = false;
  // Steps go to the indicator as they come; onStep may show a window of its
  // own, which takes events, so the poll below may come again meanwhile.
  int shownDone = -1, shownTotal = 0;
  QString step;
  bool stepping = false;
  const auto showSteps = [&] {
    const int total = state.stepsTotal.load();
    const int done = state.stepsDone.load();
    if (stepping || total <= 0 || (done == shownDone && total == shownTotal)) return;
    stepping = true;
    shownDone = done;
    shownTotal = total;
    if (onStep) step = onStep(done, total);
    if (indicator) indicator->setProgress(step, done, total);
    stepping = false;
  };
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (state.done.available() > 0) {
      loop.quit();
      return;
    }
    if (leavable && (state.cancel.cancelled() || (limitMs > 0 && clock.elapsed() >= limitMs))) {
      givenUp = true;
      loop.quit();
      return;
    }
    showSteps();
    if (!indicator && clock.elapsed() >= kIndicatorDelayMs && Busy()) {
      poll.stop();  // the indicator may run a script of its own meanwhile
      indicator.reset(Busy()->show(what, [&state] { state.cancel.cancel(); }));
      if (shownTotal > 0) indicator->setProgress(step, shownDone, shownTotal);
      poll.start();
      loop.quit();  // on again, now taking input for the indicator
    }
  });
  poll.start();
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!givenUp && state.done.available() == 0) loop.exec();
  poll.stop();
  if (givenUp) return false;
  state.done.acquire();
  showSteps();  // the last step, which the caller's own window shows too
  return true;
}

}  // namespace

TDatabaseWorker::TDatabaseWorker() = default;

TDatabaseWorker::~TDatabaseWorker() {
  if (!thread_) return;
  thread_->quit();
  thread_->wait();
  delete thread_;  // the context went with the thread's finished()
}

void TDatabaseWorker::choose(bool ownBound) {
  QCoreApplication* app = QCoreApplication::instance();
  threaded_ = (Busy() || ownBound) && app && QThread::currentThread() == app->thread();
  if (threaded_) start();
}

void TDatabaseWorker::start() {
  if (thread_) return;
  thread_ = new QThread;
  thread_->setObjectName(QStringLiteral("strandix-database"));
  context_ = new QObject;
  context_->moveToThread(thread_);
  QObject::connect(thread_, &QThread::finished, context_, &QObject::deleteLater);
  thread_->start();
}

bool TDatabaseWorker::Waiting() { return waiting.load() > 0; }

void ReportProgress(int done, int total) {
  if (currentJob) {
    currentJob->stepsDone.store(done);
    currentJob->stepsTotal.store(total);
  } else if (inPlaceSteps && *inPlaceSteps) {
    (*inPlaceSteps)(done, total);
  }
}

bool TDatabaseWorker::onWorker() const { return thread_ && QThread::currentThread() == thread_; }

void TDatabaseWorker::post(const std::function<void()>& job) {
  QMetaObject::invokeMethod(context_, job, Qt::QueuedConnection);
}

void TDatabaseWorker::runQuietly(const std::function<void()>& work) {
  if (!threaded_ || onWorker()) {
    work();
    return;
  }
  auto state = std::make_shared<TJobState>();
  post([state, work] {
    try {
      work();
    } catch (...) {
      state->error = std::current_exception();
    }
    state->done.release();
  });
  state->done.acquire();
  if (state->error) std::rethrow_exception(state->error);
}

void TDatabaseWorker::run(const QString& what, const std::function<void()>& work,
                          const TStepReport& onStep) {
  if (!threaded_ || onWorker()) {
    const TStepReport* outer = std::exchange(inPlaceSteps, &onStep);
    try {
      work();
    } catch (...) {
      inPlaceSteps = outer;
      throw;
    }
    inPlaceSteps = outer;
    return;
  }
  // Started from a paint or timer while other work is waited for: the
  // connection is busy, and the person has not asked for this.
  if (Waiting()) Abort();
  auto state = std::make_shared<TJobState>();
  post([state, work] {
    TCancelScope scope(&state->cancel);
    currentJob = state.get();
    try {
      work();
    } catch (...) {
      state->error = std::current_exception();
    }
    currentJob = nullptr;
    state->done.release();
  });
  ++waiting;
  WaitForJob(*state, what, false, 0, onStep);
  --waiting;
  if (state->cancel.cancelled()) Abort();  // the person asked for it: no message
  if (state->error) std::rethrow_exception(state->error);
}

bool TDatabaseWorker::runLeavable(const QString& what, const std::function<void()>& work,
                                  const std::function<void()>& whenLeft, int limitMs) {
  if (!threaded_ || onWorker()) {
    work();
    return true;
  }
  if (Waiting()) Abort();
  auto state = std::make_shared<TJobState>();
  post([state, work, whenLeft] {
    {
      TCancelScope scope(&state->cancel);
      try {
        work();
      } catch (...) {
        state->error = std::current_exception();
      }
    }
    {
      std::lock_guard lock(state->mutex);
      state->returned = true;
      if (!state->left) {
        state->done.release();
        return;
      }
    }
    ReleaseLeftWork(whenLeft);
  });
  ++waiting;
  const bool waited = WaitForJob(*state, what, true, limitMs);
  --waiting;
  if (!waited) {
    bool returned = false;
    {
      std::lock_guard lock(state->mutex);
      returned = state->returned;
      if (!returned) {
        state->left = true;
        WatchForProcessEnd();
        std::lock_guard counting(leftWorkMutex);
        ++leftBlocked;
      }
    }
    if (!returned) {
      leaveThread();
      if (state->cancel.cancelled()) Abort();
      return false;
    }
    state->done.acquire();  // it returned meanwhile: its results are ours after all
  }
  if (state->cancel.cancelled()) {
    // Done just as Cancel was pressed: what it made goes all the same.
    if (whenLeft) runQuietly(whenLeft);
    Abort();
  }
  if (state->error) std::rethrow_exception(state->error);
  return true;
}

void TDatabaseWorker::leaveThread() {
  // The thread ends when the work returns to its event loop; nobody waits
  // for it. At the end of the process a thread still blocked is left as
  // it is, never destroyed while it runs.
  QThread* left = thread_;
  QObject::connect(left, &QThread::finished, left, &QObject::deleteLater);
  left->quit();
  thread_ = nullptr;
  context_ = nullptr;
  start();
}

}  // namespace strandix
