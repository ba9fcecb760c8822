// QPSQL streams forward-only results row by row, but
// - finishing a query reads every row still on its way: cancelling the
//   statement on the server first turns that drain into a few milliseconds;
// - while a result streams, the connection takes no other statement (QPSQL
//   throws the rest away and the cursor fails with "Query results lost"):
//   a view's rows are still streaming when an edit runs its UPDATE. So each
//   cursor streams on a connection of its own, cloned from the database's.
#include <libpq-fe.h>

#include <QAtomicInt>
#include <QSqlDriver>
#include <QSqlError>

#include "platform/engine/EngineErrors.h"
#include "platform/engine/cursors/Cursors.h"
#include "platform/engine/cursors/PostgresHandle.h"
#include "platform/engine/cursors/QtCursor.h"

namespace strandix {

void* PostgresConnectionHandle(const QSqlDatabase& db) {
  const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
  // The driver registers the handle under the struct's name, pg_conn*.
  if (!handle.isValid() ||
      (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
    return nullptr;
  return *static_cast<PGconn* const*>(handle.constData());
}

namespace {

class TPostgresCursor : public TQtCursor {
 public:
  TPostgresCursor(QSqlDatabase& db, const QString& connectionName, const QString& sql,
                  const QString& label)
      : TQtCursor(db, sql, label), connectionName_(connectionName) {}
  ~TPostgresCursor() override { close(); }

  void close() override {
    TQtCursor::close();
    if (connectionName_.isEmpty()) return;
    QSqlDatabase::database(connectionName_, false).close();
    QSqlDatabase::removeDatabase(connectionName_);
    connectionName_.clear();
  }

 protected:
  void abandonRest(QSqlDatabase& db) override {
    PGconn* conn = static_cast<PGconn*>(PostgresConnectionHandle(db));
    if (!conn) return;
    if (PGcancel* cancel = PQgetCancel(conn)) {
      char error[256];
      PQcancel(cancel, error, sizeof error);  // a failed cancel only costs the drain
      PQfreeCancel(cancel);
    }
  }

 private:
  QString connectionName_;
};

}  // namespace

std::unique_ptr<TCursor> OpenPostgresCursor(QSqlDatabase& db, const QString& sql,
                                            const QString& label) {
  static QAtomicInt counter;
  const QString name = QStringLiteral("%1-cursor-%2")
                           .arg(db.connectionName())
                           .arg(counter.fetchAndAddRelaxed(1) + 1);
  try {
    QSqlDatabase own = QSqlDatabase::cloneDatabase(db, name);
    own.setNumericalPrecisionPolicy(db.numericalPrecisionPolicy());
    if (!own.open()) {
      const QString server = own.lastError().text().trimmed();
      throw EDBEngineError(QStringLiteral("Query failed (%1): %2").arg(label, server), server);
    }
    return std::make_unique<TPostgresCursor>(own, name, sql, label);
  } catch (...) {
    QSqlDatabase::removeDatabase(name);
    throw;
  }
}

}  // namespace strandix
