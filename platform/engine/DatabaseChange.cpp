// TDatabase::ExecChange: one row changed, in one transaction, or nothing.
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/engine/Cancel.h"
#include "platform/engine/Database.h"
#include "platform/engine/Drivers.h"
#include "platform/engine/EngineErrors.h"

namespace strandix {

namespace {

// What the work on the connection's thread found, handed back to raise on
// the calling thread.
struct TChangeOutcome {
  QString failure;  // the server's words when a statement failed
  qint64 rows = 0;
  TRowChangeResult result;
};

bool RunBound(QSqlQuery& q, const QString& sql, const QVariantList& bindings) {
  if (!q.prepare(sql)) return false;
  for (const QVariant& v : bindings) q.addBindValue(v);
  return q.exec();
}

}  // namespace

TRowChangeResult TDatabase::ExecChange(const TRowChange& change, const QString& what) {
  QSqlDatabase& db = Connection();
  TChangeOutcome outcome;
  const QString doing = QStringLiteral("%1 (%2)").arg(what, DisplayName());
  worker_.run(doing, [&] {
    if (!db.transaction()) {
      outcome.failure = db.lastError().text();
      return;
    }
    bool committed = false;
    {
      QSqlQuery q(db);
      TCancellable cancellable(ServerStop(db));
      if (!RunBound(q, change.sql, change.bindings)) {
        outcome.failure = q.lastError().text();
      } else if (change.returnsRow) {
        while (q.next()) {
          if (++outcome.rows == 1) {
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i) outcome.result.returned << q.value(i);
          }
        }
      } else {
        outcome.rows = q.numRowsAffected();
        // Only an INSERT has one: asking after another statement is an
        // error on PostgreSQL, which ends the transaction before its commit.
        if (change.sql.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive))
          outcome.result.insertId = q.lastInsertId();
      }
      if (outcome.failure.isEmpty() && outcome.rows == 0 && !change.checkSql.isEmpty()) {
        QSqlQuery check(db);
        check.setForwardOnly(true);
        if (!RunBound(check, change.checkSql, change.checkBindings))
          outcome.failure = check.lastError().text();
        else
          while (check.next()) ++outcome.rows;
      }
      if (outcome.failure.isEmpty() && outcome.rows == 1) committed = db.commit();
      if (outcome.failure.isEmpty() && outcome.rows == 1 && !committed)
        outcome.failure = db.lastError().text();
      // Before the statements are released: a PostgreSQL statement is not
      // freed inside a transaction that failed.
      if (!committed) db.rollback();
    }
  });
  if (!outcome.failure.isNull()) raiseEngineError(what, outcome.failure);
  if (outcome.rows == 0)
    throw EDatabaseError(QStringLiteral("%1 (%2): no row of table %3 matched; it may have been "
                                        "changed or deleted by another user. Nothing was saved.")
                             .arg(what, DisplayName(), change.tableName));
  if (outcome.rows != 1)
    throw EDatabaseError(
        QStringLiteral("%1 (%2): %3 rows of table %4 matched where one was "
                       "meant. Nothing was saved.")
            .arg(what, DisplayName(), QString::number(outcome.rows), change.tableName));
  return outcome.result;
}

}  // namespace strandix
