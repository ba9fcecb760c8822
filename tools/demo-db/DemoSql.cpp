/*
 * Runs statements and probes tables through QSqlQuery on the caller's connection. A failed
 * statement becomes an EDemoDatabaseError that names the engine, the purpose and the server's
 * message.
 */
#include "tools/demo-db/DemoSql.h"

#include <QSqlError>

#include "tools/demo-db/DemoErrors.h"

namespace strandix::demodb {

void ThrowQueryError(const QSqlQuery& query, TDemoEngine engine, const QString& what) {
  const QSqlError e = query.lastError();
  // Prefers the driver's own database text and falls back to the general error text when that is
  // blank.
  QString server = e.databaseText().trimmed();
  if (server.isEmpty()) server = e.text().trimmed();
  throw EDemoDatabaseError(QStringLiteral("Demo database on %1: %2 failed: %3")
                               .arg(DemoEngineLabel(engine), what, server));
}

void ExecOrThrow(QSqlDatabase& db, TDemoEngine engine, const QString& sql, const QString& what) {
  QSqlQuery query(db);
  if (!query.exec(sql)) ThrowQueryError(query, engine, what);
}

bool TableExists(QSqlDatabase& db, const QString& table) {
  QSqlQuery query(db);
  query.setForwardOnly(true);
  return query.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
}

}  // namespace strandix::demodb
