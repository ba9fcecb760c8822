/*
 * Runs each session statement that the connection's driver lists, in list order, on an already
 * opened connection, and stops at the first one the server refuses.
 */
#include "platform/engine/SessionSettings.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "platform/engine/Drivers.h"

namespace strandix {

QString ApplySessionSettings(QSqlDatabase& db) {
  QSqlQuery query(db);
  for (const QString& statement : DriverOfConnection(db).sessionStatements)
    if (!query.exec(statement)) return query.lastError().text();
  return {};
}

}  // namespace strandix
