// QPSQL streams forward-only results row by row, but
// - finishing a query reads every row still on its way: cancelling the
//   statement on the server first turns that drain into a few milliseconds;
// - while a result streams, the connection takes no other statement (QPSQL
//   throws the rest away and the cursor fails with "Query results lost"):
//   a view's rows are still streaming when an edit runs its UPDATE. So each
//   cursor streams on a connection of its own, cloned from the database's;
// - dates and times pass through QDate and QDateTime, which know no
//   infinity, no era, no time zone of a time, no 24:00:00 and only
//   milliseconds: such columns are read as the server's own text instead.
#include <libpq-fe.h>

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <utility>

#include "platform/engine/DriverHandle.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/cursors/CursorConnections.h"
#include "platform/engine/cursors/Cursors.h"
#include "platform/engine/cursors/PostgresHandle.h"
#include "platform/engine/cursors/QtCursor.h"

namespace strandix {

void* PostgresConnectionHandle(const QSqlDatabase& db) {
  // The driver registers the handle under the struct's name, pg_conn*.
  PGconn* handle = nullptr;
  return DriverHandle(db, {"pg_conn*", "PGconn*"}, &handle) ? handle : nullptr;
}

namespace {

// Type oids of the date and time types (pg_type).
constexpr int kAbsTime = 702, kRelTime = 703, kDate = 1082, kTime = 1083, kTimestamp = 1114,
              kTimestampTz = 1184, kTimeTz = 1266;

bool IsDateOrTime(int oid) {
  switch (oid) {
    case kAbsTime:
    case kRelTime:
    case kDate:
    case kTime:
    case kTimestamp:
    case kTimestampTz:
    case kTimeTz:
      return true;
    default:
      return false;
  }
}

// The PGresult holding the row the QPSQL query is on.
const PGresult* CurrentResult(const QSqlQuery& query) {
  const QVariant handle = query.result() ? query.result()->handle() : QVariant();
  if (!handle.isValid() || (qstrcmp(handle.typeName(), "pg_result*") != 0 &&
                            qstrcmp(handle.typeName(), "PGresult*") != 0))
    return nullptr;
  return *static_cast<PGresult* const*>(handle.constData());
}

class TPostgresCursor : public TQtCursor {
 public:
  TPostgresCursor(QSqlDatabase& db, const QString& connectionName, const QString& sql,
                  const QString& label)
      : TQtCursor(db, sql, label), connectionName_(connectionName) {
    FindTextColumns();
  }
  TPostgresCursor(QSqlDatabase& db, const QString& connectionName, QSqlQuery prepared,
                  const QString& label)
      : TQtCursor(db, std::move(prepared), label), connectionName_(connectionName) {
    FindTextColumns();
  }
  ~TPostgresCursor() override { close(); }

  void close() override {
    TQtCursor::close();
    if (connectionName_.isEmpty()) return;
    GiveBackCursorConnection(connectionName_);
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

  void adjustRow(QVector<QVariant>& row) override {
    if (textColumns_.isEmpty()) return;
    const PGresult* result = CurrentResult(query());
    // In single-row mode the result holds the current row alone; a result
    // read whole (a prepared statement's may be) holds them all.
    if (!result) return;
    const int at = PQntuples(result) == 1 ? 0 : query().at();
    if (at < 0 || at >= PQntuples(result)) return;
    for (int i : textColumns_) {
      if (PQgetisnull(result, at, i)) continue;
      row[i] = QString::fromUtf8(PQgetvalue(result, at, i), PQgetlength(result, at, i));
    }
  }

 private:
  void FindTextColumns() {
    for (int i = 0; i < columns().size(); ++i)
      if (IsDateOrTime(columns()[i].nativeType)) textColumns_.append(i);
  }

  QString connectionName_;
  QVector<int> textColumns_;  // date and time columns, read as the server's text
};

}  // namespace

std::unique_ptr<TCursor> OpenPostgresCursor(QSqlDatabase& db, const QString& sql,
                                            const QVariantList& bindings, const QString& label) {
  const QString name = TakeCursorConnection(db, label);
  try {
    QSqlDatabase own = QSqlDatabase::database(name, false);
    if (!bindings.isEmpty())
      return std::make_unique<TPostgresCursor>(
          own, name, TQtCursor::Prepare(own, sql, bindings, label), label);
    return std::make_unique<TPostgresCursor>(own, name, sql, label);
  } catch (...) {
    GiveBackCursorConnection(name);
    throw;
  }
}

}  // namespace strandix
