#include "platform/data/RowCounter.h"

#include <QThread>
#include <QVariant>

#include "platform/engine/Cancel.h"
#include "platform/engine/Database.h"
#include "platform/engine/EngineErrors.h"
#include "platform/seam/Dialogs.h"

namespace strandix {

// The thread and the connection it uses; jobs on the thread hold it too, so
// that it outlives a job that finishes after the counter is gone.
struct TRowCounter::TShared {
  QThread thread;
  QObject* context = nullptr;           // lives on thread; jobs are posted to it
  std::unique_ptr<TDatabase> database;  // made and used on thread only
};

namespace {

// What a counting connection is made like: a change of any of these is
// another database.
QString ConnectionKey(const TDatabase& database) {
  QString key = database.AliasName() + QLatin1Char('\n') + database.DriverName() +
                QLatin1Char('\n') + database.DatabaseName();
  for (const auto& [name, value] : database.Params().items())
    key += QLatin1Char('\n') + name + QLatin1Char('=') + value;
  return key + QStringLiteral("\n%1").arg(quintptr(&database));
}

}  // namespace

TRowCounter::TRowCounter(QObject* owner) : QObject(owner), shared_(std::make_shared<TShared>()) {}

TRowCounter::~TRowCounter() {
  Cancel();
  if (!shared_->context) return;
  // The connection closes on its own thread, after the cancelled count.
  auto shared = shared_;
  Post([shared] {
    shared->database.reset();
    QThread::currentThread()->quit();
  });
  shared_->thread.wait();
  delete shared_->context;
}

void TRowCounter::Post(std::function<void()> job) {
  if (!shared_->context) {
    shared_->thread.setObjectName(QStringLiteral("strandix-row-count"));
    shared_->context = new QObject;
    shared_->context->moveToThread(&shared_->thread);
    shared_->thread.start();
  }
  QMetaObject::invokeMethod(shared_->context, std::move(job), Qt::QueuedConnection);
}

void TRowCounter::Start(const TDatabase& database, const QString& countSql,
                        const QVariantList& bindings) {
  Cancel();
  const quint64 generation = generation_;
  auto state = std::make_shared<TCancelState>();
  running_ = state;
  counting_ = true;
  TDatabase* fresh = nullptr;
  const QString key = ConnectionKey(database);
  if (key != madeLike_) {
    fresh = new TDatabase;
    fresh->CopyConnectionOf(database);
    fresh->moveToThread(&shared_->thread);
    madeLike_ = key;
  }
  auto shared = shared_;
  Post([this, shared, state, fresh, countSql, bindings, generation] {
    if (fresh) shared->database.reset(fresh);
    TCancelScope scope(state.get());
    if (state->cancelled()) return;
    try {
      bool number = false;
      const qint64 total =
          shared->database->ReadValue(countSql, bindings, QStringLiteral("Counting rows"))
              .toLongLong(&number);
      if (!number)
        throw EDatabaseError(QStringLiteral("Counting rows (%1): the count gave no number")
                                 .arg(shared->database->DisplayName()));
      Report(generation, [this, total] { emit counted(total); });
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
      // A cancelled statement fails with the server's words for it: the
      // person asked for nothing, so nothing is said.
      if (state->cancelled()) return;
      const auto* error = dynamic_cast<const EDatabaseError*>(&e);
      const QString message = error ? error->Message() : QString::fromUtf8(e.what());
      Report(generation, [this, message] { emit failed(message); });
    }
  });
}

// From the counting thread: the result reaches this object on its own
// thread, and is dropped there when a later Start or Cancel came first.
void TRowCounter::Report(quint64 generation, const std::function<void()>& report) {
  QMetaObject::invokeMethod(
      this,
      [this, generation, report] {
        if (generation != generation_) return;
        counting_ = false;
        running_.reset();
        report();
      },
      Qt::QueuedConnection);
}

void TRowCounter::Cancel() {
  ++generation_;
  counting_ = false;
  if (running_) running_->cancel();
  running_.reset();
}

void TRowCounter::Release() {
  Cancel();
  if (madeLike_.isEmpty()) return;
  madeLike_.clear();
  auto shared = shared_;
  Post([shared] { shared->database.reset(); });
}

}  // namespace strandix
