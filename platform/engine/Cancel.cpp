/*
 * Carries a stop request from the thread that waits to the blocking database call on the worker
 * thread. A TCancelScope chooses, per thread, the TCancelState that this thread's TCancellables
 * register with. Each TCancellable swaps its stop into that state for its lifetime and puts the
 * enclosing one back. ServerStop reads a driver's native handle on the connection's thread and
 * returns a function that stops the statement from any thread.
 */
#include "platform/engine/Cancel.h"

#include <ibase.h>
#include <libpq-fe.h>
#include <mysql.h>
#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#include "platform/engine/ConnectTimeout.h"
#include "platform/engine/DriverHandle.h"
#include "platform/engine/Drivers.h"
#include "platform/engine/catalogue/SqliteCatalogueStatement.h"
#include "platform/engine/cursors/PostgresHandle.h"
#include "platform/engine/odbc/OdbcApi.h"
#include "platform/seam/Dialogs.h"

namespace strandix {

namespace {

// Each thread keeps its own current state and flag; the scope classes save and restore the
// previous values, which is what lets scopes nest.
thread_local TCancelState* currentState = nullptr;
thread_local bool betweenRowsOnly = false;

// Reads UNIX_SOCKET from Qt's "NAME=value;..." options, with the name trimmed and compared
// case-insensitively: "UNIX_SOCKET=/run/db.sock;x=1" gives "/run/db.sock". The value is everything
// after the first "=", and the result is empty when the option is absent.
QString UnixSocket(const QString& options) {
  for (const QString& o : options.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (o.section(QLatin1Char('='), 0, 0)
            .trimmed()
            .compare(QLatin1String("UNIX_SOCKET"), Qt::CaseInsensitive) == 0)
      return o.section(QLatin1Char('='), 1).trimmed();
  return {};
}

}  // namespace

void TCancelState::cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  // The stop runs with the mutex held, so a TCancellable ending on the worker thread waits for it
  // and cannot swap the stop out while it runs.
  if (stop_) stop_();
}

bool TCancelState::cancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

TCancelScope::TCancelScope(TCancelState* state) : previous_(currentState) { currentState = state; }

TCancelScope::~TCancelScope() { currentState = previous_; }

TBetweenRowsOnly::TBetweenRowsOnly() : previous_(betweenRowsOnly) { betweenRowsOnly = true; }

TBetweenRowsOnly::~TBetweenRowsOnly() { betweenRowsOnly = previous_; }

bool CancelRequested() { return currentState && currentState->cancelled(); }

TCancellable::TCancellable(const std::function<void()>& stop)
    : state_(betweenRowsOnly ? nullptr : currentState) {
  if (!state_) return;
  std::lock_guard lock(state_->mutex_);
  if (state_->cancelled_) {
    state_ = nullptr;
    Abort();
  }
  // The outer scope's stop is kept here, and the destructor puts it back.
  enclosing_ = std::move(state_->stop_);
  state_->stop_ = stop;
}

TCancellable::~TCancellable() {
  if (!state_) return;
  std::lock_guard lock(state_->mutex_);
  state_->stop_ = std::move(enclosing_);
}

std::function<void()> MariaDbStop(const QString& host, int port, const QString& user,
                                  const QString& password, const QString& socket,
                                  unsigned long threadId) {
  return [=] {
    MYSQL* killer = mysql_init(nullptr);
    if (!killer) return;
    // Bounds the second connection, because cancel() waits for this stop while holding the state's
    // mutex.
    const unsigned timeout = 5;
    mysql_options(killer, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    const QByteArray h = host.toUtf8(), u = user.toUtf8(), p = password.toUtf8(),
                     s = socket.toUtf8();
    if (mysql_real_connect(killer, h.isEmpty() ? nullptr : h.constData(), u.constData(),
                           p.constData(), nullptr, port > 0 ? unsigned(port) : 0u,
                           s.isEmpty() ? nullptr : s.constData(), 0)) {
      const QByteArray kill = "KILL QUERY " + QByteArray::number(qulonglong(threadId));
      mysql_real_query(killer, kill.constData(), kill.size());
    }
    mysql_close(killer);
  };
}

std::function<void()> ServerStop(const QSqlDatabase& db) {
  const QString driver = db.driverName();
  if (driver == QLatin1String("QPSQL")) {
    auto* conn = static_cast<PGconn*>(PostgresConnectionHandle(db));
    if (!conn) return {};
    // Shared ownership lets every copy of the returned function use one cancel object, freed with
    // the last copy; it is made here from the connection, and PQcancel uses it later from any
    // thread.
    std::shared_ptr<PGcancel> cancel(PQgetCancel(conn), [](PGcancel* c) {
      if (c) PQfreeCancel(c);
    });
    if (!cancel) return {};
    return [cancel] {
      char error[256];
      PQcancel(cancel.get(), error, sizeof error);  // a refused cancel leaves the statement be
    };
  }
  if (driver == QLatin1String("QMYSQL")) {
    MYSQL* mysql = nullptr;
    if (!DriverHandle(db, {"MYSQL*"}, &mysql) || !mysql) return {};
    return MariaDbStop(db.hostName(), db.port(), db.userName(), db.password(),
                       UnixSocket(db.connectOptions()), mysql_thread_id(mysql));
  }
  if (driver == QLatin1String("QIBASE")) {
    // QIBASE hands its attachment over as a plain number.
    const QVariant value = db.driver() ? db.driver()->handle() : QVariant();
    // Reads the handle only when the variant holds an isc_db_handle; any other content gives no
    // stop.
    if (value.metaType() != QMetaType::fromType<isc_db_handle>()) return {};
    const isc_db_handle handle = *static_cast<const isc_db_handle*>(value.constData());
    if (!handle) return {};
    return [handle] {
      ISC_STATUS_ARRAY status;
      // A local copy, because fb_cancel_operation takes the handle by pointer.
      isc_db_handle h = handle;
      fb_cancel_operation(status, &h, fb_cancel_raise);
    };
  }
  if (driver == QLatin1String("QSQLITE")) {
    sqlite3* handle = SqliteConnectionHandle(db);
    if (!handle) return {};
    return [handle] { sqlite3_interrupt(handle); };
  }
  return {};
}

std::function<void()> ServerStop(const QSqlDatabase& db, const QSqlQuery& prepared) {
  if (db.driverName() == QLatin1String("QODBC")) return OdbcStatementStop(prepared);
  return ServerStop(db);
}

bool ExecStoppable(QSqlDatabase& db, QSqlQuery& query, const QString& sql,
                   const QVariantList& bindings, const TDriverInfo* driver) {
  if (db.driverName() != QLatin1String("QODBC")) {
    TCancellable cancellable(ServerStop(db));
    return bindings.isEmpty() ? query.exec(sql) : ExecBound(query, sql, bindings, driver);
  }
  // Qt's driver makes the statement's handle in its prepare, which so runs
  // before any stop can reach it.
  if (!query.prepare(sql)) return false;
  // Qt's prepare reads a colon before a word as a placeholder of its own
  // and writes a marker in its place. Given no values, the text was meant
  // as it stands: it runs so, at the price of no stop of its own.
  if (bindings.isEmpty() && query.executedQuery() != sql) return query.exec(sql);
  for (const QVariant& v : bindings) query.addBindValue(BindableValue(v, driver));
  // Made after the bindings, once the prepared statement has the handle that SQLCancel reaches.
  TCancellable cancellable(ServerStop(db, query));
  return query.exec();
}

}  // namespace strandix
