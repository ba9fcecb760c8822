/*
 * Pools open connections cloned from a main connection, keyed by the main connection's name, for
 * cursors to stream on. take reuses an idle clone that is still open, or opens and prepares a new
 * one; giveBack parks a clone again or closes it; closeIdle closes every idle clone of one main
 * connection. The map is guarded by a mutex, while opening a new clone and closing one given back
 * happen outside it.
 */
#include "platform/engine/cursors/CursorConnections.h"

#include <QAtomicInt>
#include <QHash>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>

#include "platform/engine/EngineErrors.h"
#include "platform/engine/SessionSettings.h"
#include "platform/engine/cursors/Cursors.h"

namespace strandix {

namespace {

class TStreamingConnections {
 public:
  static TStreamingConnections& instance() {
    static TStreamingConnections pool;
    return pool;
  }

  // An open connection cloned from main, taken from the pool or new.
  QString take(const QSqlDatabase& main, const QString& label) {
    const QString mainName = main.connectionName();
    {
      QMutexLocker lock(&mutex_);
      QStringList& idle = idle_[mainName];
      while (!idle.isEmpty()) {
        const QString name = idle.takeLast();
        // A pooled connection closed in the meantime is removed, and the next idle one is tried.
        if (QSqlDatabase::database(name, false).isOpen()) return name;
        QSqlDatabase::removeDatabase(name);
      }
    }
    // The counter starts at 0, so the first clone of "db" is "db-cursor-1"; fetchAndAdd keeps the
    // numbers distinct across threads.
    const QString name =
        QStringLiteral("%1-cursor-%2").arg(mainName).arg(counter_.fetchAndAddRelaxed(1) + 1);
    QString what, server;
    {
      // The clone takes the password as the driver's option, as the
      // database's own connection does.
      QSqlDatabase own = QSqlDatabase::cloneDatabase(main, name);
      own.setNumericalPrecisionPolicy(main.numericalPrecisionPolicy());
      if (own.open()) {
        // An empty answer from ApplySessionSettings means the session is ready; any text is taken
        // as the server's message and fails the take.
        server = ApplySessionSettings(own).trimmed();
        if (server.isEmpty()) return name;
        what = QStringLiteral("Cannot prepare the session");
        own.close();
      } else {
        what = QStringLiteral("Cannot connect");
        server = own.lastError().text().trimmed();
      }
    }
    // Reached only on failure; the clone's QSqlDatabase went out of scope with the block above, so
    // no handle to it is left when it is removed.
    QSqlDatabase::removeDatabase(name);
    throw EDBEngineError(QStringLiteral("%1 (%2): %3").arg(what, label, server), server);
  }

  // Back into the pool while its database is open and the pool is small.
  void giveBack(const QString& name) {
    // The main name is what precedes "-cursor-": "db-cursor-3" goes back to the pool of "db".
    const QString mainName = name.section(QStringLiteral("-cursor-"), 0, 0);
    {
      QMutexLocker lock(&mutex_);
      QStringList& idle = idle_[mainName];
      if (QSqlDatabase::database(mainName, false).isOpen() && idle.size() < kMaxIdle &&
          QSqlDatabase::database(name, false).isOpen()) {
        idle.append(name);
        return;
      }
    }
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
  }

  void closeIdle(const QString& mainName) {
    QStringList idle;
    {
      QMutexLocker lock(&mutex_);
      idle = idle_.take(mainName);
    }
    for (const QString& name : idle) {
      QSqlDatabase::database(name, false).close();
      QSqlDatabase::removeDatabase(name);
    }
  }

 private:
  static constexpr int kMaxIdle = 2;
  QMutex mutex_;
  QHash<QString, QStringList> idle_;
  QAtomicInt counter_;
};

}  // namespace

QString TakeCursorConnection(const QSqlDatabase& main, const QString& label) {
  return TStreamingConnections::instance().take(main, label);
}

void GiveBackCursorConnection(const QString& name) {
  TStreamingConnections::instance().giveBack(name);
}

void PrepareCursorConnection(QSqlDatabase& db, const QString& label) {
  // Opens one clone and leaves it idle for the first cursor; a failure to open raises just as take
  // does.
  GiveBackCursorConnection(TakeCursorConnection(db, label));
}

void CloseIdleCursorConnections(const QString& connectionName) {
  TStreamingConnections::instance().closeIdle(connectionName);
}

}  // namespace strandix
