#include "platform/engine/Worker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <exception>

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
};

}  // namespace

TDatabaseWorker::TDatabaseWorker() = default;

TDatabaseWorker::~TDatabaseWorker() {
  if (!thread_) return;
  thread_->quit();
  thread_->wait();
  delete thread_;  // the context went with the thread's finished()
}

void TDatabaseWorker::choose() {
  QCoreApplication* app = QCoreApplication::instance();
  threaded_ = Busy() && app && QThread::currentThread() == app->thread();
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

void TDatabaseWorker::run(const QString& what, const std::function<void()>& work) {
  if (!threaded_ || onWorker()) {
    work();
    return;
  }
  // Started from a paint or timer while other work is waited for: the
  // connection is busy, and the person has not asked for this.
  if (Waiting()) Abort();
  auto state = std::make_shared<TJobState>();
  post([state, work] {
    TCancelScope scope(&state->cancel);
    try {
      work();
    } catch (...) {
      state->error = std::current_exception();
    }
    state->done.release();
  });
  ++waiting;
  if (!state->done.tryAcquire(1, kQuickWaitMs)) {
    // The window paints meanwhile; what the person types or clicks waits
    // until the work is done, or goes to the busy indicator once it shows.
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<IBusyIndicator> indicator;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (state->done.available() > 0) {
        loop.quit();
        return;
      }
      if (!indicator && clock.elapsed() >= kIndicatorDelayMs && Busy()) {
        poll.stop();  // the indicator may run a script of its own meanwhile
        indicator.reset(Busy()->show(what, [state] { state->cancel.cancel(); }));
        poll.start();
        loop.quit();  // on again, now taking input for the indicator
      }
    });
    poll.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (state->done.available() == 0) loop.exec();
    poll.stop();
    state->done.acquire();
    indicator.reset();
  }
  --waiting;
  if (state->cancel.cancelled()) Abort();  // the person asked for it: no message
  if (state->error) std::rethrow_exception(state->error);
}

}  // namespace strandix
