/*
 * Serialises demo loads for the lifetime of a TDemoLoadLock: PostgreSQL takes a session advisory
 * lock, MariaDB a named lock per current database, and the file engines a QLockFile named after
 * the database file plus ".demo-lock". The destructor releases the server locks; the QLockFile
 * unlocks when file_ is destroyed. A database that is not a local file gets no lock at all.
 */
#include "tools/demo-db/DemoLock.h"

#include <QFileInfo>
#include <QSqlQuery>

#include "tools/demo-db/DemoErrors.h"
#include "tools/demo-db/DemoSql.h"

namespace strandix::demodb {

namespace {

constexpr int kWaitSeconds = 300;
// An arbitrary advisory-lock number of our own.
constexpr const char* kPgLockKey = "727370001";

// Firebird and SQLite name a local file (Firebird "host:/path" is remote).
QString LocalDatabaseFile(const QSqlDatabase& db, TDemoEngine engine) {
  // A host name means a server connection, so there is no local file to lock beside.
  if (!db.hostName().isEmpty()) return QString();
  const QString name = db.databaseName();
  // In-memory databases and file: URIs have no plain file path to put a lock beside.
  if (name.isEmpty() || name == QLatin1String(":memory:") ||
      name.startsWith(QLatin1String("file:")))
    return QString();
  // A relative Firebird name with a colon is taken as "server:path", which is remote.
  if (engine == TDemoEngine::Firebird && name.contains(QLatin1Char(':')) &&
      !QFileInfo(name).isAbsolute())
    return QString();
  return QFileInfo(name).absoluteFilePath();
}

}  // namespace

TDemoLoadLock::TDemoLoadLock(QSqlDatabase& db, TDemoEngine engine) : db_(db), engine_(engine) {
  QSqlQuery query(db_);
  switch (engine_) {
    case TDemoEngine::PostgreSQL:
      // pg_advisory_lock waits without a time limit.
      if (!query.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kPgLockKey)))
        ThrowQueryError(query, engine_, QStringLiteral("waiting for the demo load lock"));
      serverLock_ = true;
      return;
    case TDemoEngine::MariaDB:
      // GET_LOCK waits up to 300 seconds and returns 1 when it got the lock, 0 on timeout.
      if (!query.exec(QStringLiteral("SELECT GET_LOCK(CONCAT('strandix_demo_', DATABASE()), %1)")
                          .arg(kWaitSeconds)))
        ThrowQueryError(query, engine_, QStringLiteral("waiting for the demo load lock"));
      if (!query.next() || query.value(0).toInt() != 1)
        throw EDemoDatabaseError(
            QStringLiteral("Demo database on MariaDB: another load held the lock for %1 s")
                .arg(kWaitSeconds));
      serverLock_ = true;
      return;
    case TDemoEngine::SQLite:
    case TDemoEngine::Firebird:
    case TDemoEngine::Odbc: {
      const QString file = LocalDatabaseFile(db_, engine_);
      // No local file: the load proceeds unlocked.
      if (file.isEmpty()) return;
      file_ = std::make_unique<QLockFile>(file + QStringLiteral(".demo-lock"));
      file_->setStaleLockTime(0);  // a crashed holder's lock is taken over via its pid
      // tryLock takes milliseconds: 300 seconds is 300000.
      if (!file_->tryLock(kWaitSeconds * 1000))
        throw EDemoDatabaseError(QStringLiteral("Demo database on %1: cannot lock %2.demo-lock")
                                     .arg(DemoEngineLabel(engine_), file));
      return;
    }
  }
}

TDemoLoadLock::~TDemoLoadLock() {
  if (!serverLock_) return;
  QSqlQuery query(db_);
  if (engine_ == TDemoEngine::PostgreSQL)
    query.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kPgLockKey));
  else
    query.exec(QStringLiteral("SELECT RELEASE_LOCK(CONCAT('strandix_demo_', DATABASE()))"));
}

}  // namespace strandix::demodb
