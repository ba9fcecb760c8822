// Connections of their own for cursors whose result would block the
// database's connection while it streams (QPSQL, QODBC), cloned from that
// connection. Those of finished cursors are kept open for the next cursor
// of the same database: opening one costs a log-in (about 0.1 s here).
#pragma once

#include <QString>

class QSqlDatabase;

namespace strandix {

// The name of an open connection cloned from main, idle or new, with the
// session settings of its driver applied; raises EDBEngineError naming
// label when it cannot be opened.
QString TakeCursorConnection(const QSqlDatabase& main, const QString& label);
// Back into the pool while its database is open and the pool is small;
// else closed.
void GiveBackCursorConnection(const QString& name);
// Opens the connection the first cursor of db will stream on, so
// that its login is paid while connecting, not before the first screen.
void PrepareCursorConnection(QSqlDatabase& db, const QString& label);
// Closes the connections that finished cursors of the connection
// named connectionName keep for the next cursor (when it disconnects).
void CloseIdleCursorConnections(const QString& connectionName);

}  // namespace strandix
