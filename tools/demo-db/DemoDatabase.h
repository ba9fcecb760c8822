// The demo database: one schema (resources/demo/schema.sql) and one set of
// generated rows, loaded into SQLite, PostgreSQL, MariaDB or Firebird through
// Qt SQL. Used by the strandix-demo-db program, by run.sh for the DEMO alias
// and by tests that need a realistic database on every engine.
#pragma once

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "tools/demo-db/DemoErrors.h"

namespace strandix {

using demodb::EDemoDatabaseError;

enum class TDemoLoadMode {
  IfMissing,  // load unless every demo table is there with all its rows
  Replace,    // drop the demo tables that exist, then load
  CreateNew,  // load; fail when any demo table exists already
};

struct TDemoLoadResult {
  bool loaded = false;  // false: IfMissing found the demo intact
  qint64 milliseconds = 0;
  QList<QPair<QString, int>> rowCounts;  // table, rows inserted
};

// Loads the demo schema and rows into the open connection `db`. driverName is
// the alias driver name: "STANDARD", "POSTGRESQL", "MYSQL" or "INTRBASE".
// Loads of the same database by several processes at once are serialised
// (an advisory lock on the servers, a lock file beside a database file), so
// tests running in parallel may all call it. Data go in in one transaction.
// Raises EDemoDatabaseError naming the engine, table and the server's message.
TDemoLoadResult LoadDemoDatabase(QSqlDatabase& db, const QString& driverName,
                                 TDemoLoadMode mode = TDemoLoadMode::IfMissing);

// True when every demo table exists with its columns and all its rows.
bool DemoDatabaseIntact(QSqlDatabase& db, const QString& driverName);

// The demo tables in creation order, and the rows each one receives.
QStringList DemoTableNames();
int DemoRowCount(const QString& table);

// Where to load: the connection facts of one engine.
struct TDemoTarget {
  QString driverName;  // STANDARD, POSTGRESQL, MYSQL, INTRBASE
  QString path;        // STANDARD: the SQLite file; INTRBASE: the .fdb file
  QString host;        // servers (INTRBASE: empty for an embedded database)
  int port = 0;
  QString database;
  QString user;
  QString password;
};

// Opens a Qt connection named connectionName to the target; raises
// EDemoDatabaseError with the driver's message when it cannot.
QSqlDatabase OpenDemoConnection(const TDemoTarget& target, const QString& connectionName);

}  // namespace strandix
