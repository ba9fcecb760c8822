// Small helpers around QSqlQuery that turn a failure into EDemoDatabaseError
// with the engine, the statement's subject and the server's own message.
#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include "tools/demo-db/DemoEngine.h"

namespace strandix::demodb {

// Runs one statement; `what` says what it was for ("creating table ORDERS").
void ExecOrThrow(QSqlDatabase& db, TDemoEngine engine, const QString& sql, const QString& what);
// Throws for a query that failed.
[[noreturn]] void ThrowQueryError(const QSqlQuery& query, TDemoEngine engine, const QString& what);
// True when `SELECT * FROM table` can be prepared and run (the table exists).
bool TableExists(QSqlDatabase& db, const QString& table);

}  // namespace strandix::demodb
