// Qt connections and database files on the test engines, for fixtures that
// set up data with the engines' own means before the program looks at it.
#pragma once

#include <QSqlDatabase>
#include <QString>

#include "tests/common/TestEngines.h"

namespace strandix::testing {

// A connection named connectionName to the engine of facts, not yet opened;
// database, when given, replaces the facts' database on the same server.
QSqlDatabase AddTestConnection(const QString& qtDriver, const TTestEngineFacts& facts,
                               const QString& connectionName, const QString& database = {});

// A new Firebird database file at path, made by the engine's own tool.
// Fails the calling test when the file does not appear.
void CreateFirebirdFile(const QString& path);

}  // namespace strandix::testing
