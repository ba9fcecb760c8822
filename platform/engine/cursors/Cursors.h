// Cursor factories per engine. Each opens a forward-only cursor on an open
// connection and raises EDBEngineError (naming label) when the statement fails.
// bindings: values for the statement's ? markers, in order.
#pragma once

#include <QString>
#include <QVariantList>
#include <memory>

#include "platform/engine/Cursor.h"

class QSqlDatabase;

namespace strandix {

// Any Qt driver that streams forward-only results (QSQLITE).
std::unique_ptr<TCursor> OpenQtCursor(QSqlDatabase& db, const QString& sql,
                                      const QVariantList& bindings, const QString& label);
// QIBASE: as the generic one, with NUMERIC/DECIMAL text printed to its scale.
std::unique_ptr<TCursor> OpenFirebirdCursor(QSqlDatabase& db, const QString& sql,
                                            const QVariantList& bindings, const QString& label);
// QPSQL: as the generic one, but an early close cancels the rest on the server.
std::unique_ptr<TCursor> OpenPostgresCursor(QSqlDatabase& db, const QString& sql,
                                            const QVariantList& bindings, const QString& label);
// QMYSQL holds whole results in memory: read through libmariadb on a second
// connection with mysql_use_result instead.
std::unique_ptr<TCursor> OpenMariaDbCursor(QSqlDatabase& db, const QString& sql,
                                           const QVariantList& bindings, const QString& label);

// QODBC: each cursor on a connection of its own (but for a database file),
// stopped by SQLCancel on its statement.
std::unique_ptr<TCursor> OpenOdbcCursor(QSqlDatabase& db, const QString& sql,
                                        const QVariantList& bindings, const QString& label);

}  // namespace strandix
