// QPSQL streams forward-only results row by row, but finishing a query reads
// every row still on its way. Cancelling the statement on the server first
// turns that drain of the rest into a few milliseconds.
#include <libpq-fe.h>

#include <QSqlDriver>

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
  using TQtCursor::TQtCursor;
  ~TPostgresCursor() override { close(); }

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
};

}  // namespace

std::unique_ptr<TCursor> OpenPostgresCursor(QSqlDatabase& db, const QString& sql,
                                            const QString& label) {
  return std::make_unique<TPostgresCursor>(db, sql, label);
}

}  // namespace strandix
