// QPSQL streams forward-only results row by row, but finishing a query reads
// every row still on its way. Cancelling the statement on the server first
// turns that drain of the rest into a few milliseconds.
#include <libpq-fe.h>

#include <QSqlDriver>

#include "platform/engine/cursors/Cursors.h"
#include "platform/engine/cursors/QtCursor.h"

namespace strandix {

namespace {

class TPostgresCursor : public TQtCursor {
 public:
  using TQtCursor::TQtCursor;
  ~TPostgresCursor() override { close(); }

 protected:
  void abandonRest(QSqlDatabase& db) override {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "PGconn*") != 0) return;
    PGconn* conn = *static_cast<PGconn* const*>(handle.constData());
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
