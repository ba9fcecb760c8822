// TDatabase::ExecChange: one row changed, in one transaction, or nothing.
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include "platform/engine/Cancel.h"
#include "platform/engine/Database.h"
#include "platform/engine/Drivers.h"
#include "platform/engine/EngineErrors.h"

namespace strandix {

namespace {

// What the work on the connection's thread found, handed back to raise on
// the calling thread.
struct TChangeOutcome {
  QList<TEngineError> errors;  // the server's, when a statement failed
  qint64 rows = 0;
  TRowChangeResult result;
  bool Failed() const { return !errors.isEmpty(); }
  void Note(const QSqlError& e) {
    const QString words = (e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText());
    errors.append({e.nativeErrorCode().trimmed(), words.trimmed()});
  }
};

}  // namespace

TRowChangeResult TDatabase::ExecChange(const TRowChange& change, const QString& what) {
  QSqlDatabase& db = Connection();
  TChangeOutcome outcome;
  const TDriverInfo* driver = Driver();
  const QString doing = QStringLiteral("%1 (%2)").arg(what, DisplayName());
  worker_.run(doing, [&] {
    if (!db.transaction()) {
      outcome.Note(db.lastError());
      return;
    }
    bool committed = false;
    {
      QSqlQuery q(db);
      TCancellable cancellable(ServerStop(db));
      if (!ExecStoppable(db, q, change.sql, change.bindings, driver)) {
        outcome.Note(q.lastError());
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
        const bool insert =
            change.sql.trimmed().startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive);
        if (insert && !driver->lastInsertIdQuery.isEmpty()) {
          // The session's own, where the client library keeps none (ODBC).
          QSqlQuery id(db);
          if (outcome.rows == 1 && id.exec(driver->lastInsertIdQuery) && id.next())
            outcome.result.insertId = id.value(0);
        } else if (insert) {
          outcome.result.insertId = q.lastInsertId();
        }
      }
      if (!outcome.Failed() && outcome.rows == 0 && !change.checkSql.isEmpty()) {
        QSqlQuery check(db);
        check.setForwardOnly(true);
        if (!ExecStoppable(db, check, change.checkSql, change.checkBindings, driver))
          outcome.Note(check.lastError());
        else
          while (check.next()) ++outcome.rows;
      }
      if (!outcome.Failed() && outcome.rows == 1) {
        committed = db.commit();
        if (!committed) outcome.Note(db.lastError());
      }
      // Before the statements are released: a PostgreSQL statement is not
      // freed inside a transaction that failed. A rollback that fails
      // leaves the change in doubt, which is said rather than "nothing was
      // saved".
      if (!committed && !db.rollback()) outcome.Note(db.lastError());
    }
  });
  if (outcome.Failed()) {
    QStringList words;
    for (const TEngineError& e : outcome.errors) words << e.Message;
    raiseEngineError(what, words.join(QLatin1Char('\n')), outcome.errors);
  }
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
