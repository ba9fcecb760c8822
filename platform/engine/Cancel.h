// Stopping the server's work from another thread. The code that makes a
// blocking call names, for as long as the call runs, how to stop it (a
// TCancellable); the thread that waits for the work asks for a stop
// through the work's TCancelState. Each engine stops a statement its own
// way: a PostgreSQL cancel request, MariaDB's KILL QUERY sent on a second
// connection, Firebird's fb_cancel_operation, sqlite3_interrupt, and ODBC's
// SQLCancel on the statement's own handle.
#pragma once

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <mutex>

class QSqlDatabase;
class QSqlQuery;

namespace strandix {

struct TDriverInfo;

// One piece of work that may be cancelled: whether a stop was asked for,
// and how to stop the call it is making now.
class TCancelState {
 public:
  // Asks for a stop: stops the running call, and makes the next
  // TCancellable of the work refuse to start. Any thread.
  void cancel();
  bool cancelled() const;

 private:
  friend class TCancellable;
  mutable std::mutex mutex_;
  std::function<void()> stop_;
  bool cancelled_ = false;
};

// Makes state the one the TCancellables of this thread register with, for
// the scope's duration (the worker thread does, for each piece of work).
class TCancelScope {
 public:
  explicit TCancelScope(TCancelState* state);
  ~TCancelScope();
  TCancelScope(const TCancelScope&) = delete;
  TCancelScope& operator=(const TCancelScope&) = delete;

 private:
  TCancelState* previous_;
};

// Registers stop for the scope of a blocking call. Raises EAbort when the
// work was cancelled already, so that no new statement starts after a stop.
// Scopes nest: the stop of the enclosing one holds again after an inner one.
class TCancellable {
 public:
  explicit TCancellable(const std::function<void()>& stop);
  ~TCancellable();
  TCancellable(const TCancellable&) = delete;
  TCancellable& operator=(const TCancellable&) = delete;

 private:
  TCancelState* state_;
  std::function<void()> enclosing_;
};

// While rows flow, a stop waits for the end of the row being fetched, so
// that the statement stays usable: TCancellables of this thread register
// nothing during the scope, and the work asks CancelRequested() between rows.
class TBetweenRowsOnly {
 public:
  TBetweenRowsOnly();
  ~TBetweenRowsOnly();
  TBetweenRowsOnly(const TBetweenRowsOnly&) = delete;
  TBetweenRowsOnly& operator=(const TBetweenRowsOnly&) = delete;

 private:
  bool previous_;
};
// Whether the work of this thread was cancelled.
bool CancelRequested();

// How to stop a statement running on the Qt connection db; read on the
// thread that uses db, called from any. Empty for an unknown driver, and
// for ODBC, which stops a statement by its own handle (the one below).
std::function<void()> ServerStop(const QSqlDatabase& db);
// How to stop query, prepared on db: SQLCancel on its statement handle for
// ODBC, which a QODBC query has from its prepare on; for the others what
// stops the connection's statement.
std::function<void()> ServerStop(const QSqlDatabase& db, const QSqlQuery& prepared);
// Runs sql on query, stoppable for the call's duration: prepared and given
// bindings as driver binds them when there are any, and prepared always
// for a driver that stops a statement by its own handle (ODBC), so that
// the query has one before it runs (the prepare itself then cannot be
// stopped). A text without bindings that Qt's prepare would change (a
// colon before a word, read as a placeholder) runs as written instead,
// without a stop of its own. false when the driver refused (query's
// lastError says why).
bool ExecStoppable(QSqlDatabase& db, QSqlQuery& query, const QString& sql,
                   const QVariantList& bindings, const TDriverInfo* driver);

// KILL QUERY for the MariaDB session threadId, sent on a connection of its
// own made with these facts; failures only mean the statement runs on.
std::function<void()> MariaDbStop(const QString& host, int port, const QString& user,
                                  const QString& password, const QString& socket,
                                  unsigned long threadId);

}  // namespace strandix
