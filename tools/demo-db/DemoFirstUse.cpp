/*
 * Creates the SQLite demo database file on first use by opening a "STANDARD" connection at the
 * given path and running the loader in IfMissing mode, then returns a sentence naming the file,
 * the schema and the row count. On any failure the connection name is unregistered and the partial
 * file is deleted before the error is rethrown. InstallDemoMaker registers CreateDemoDatabaseFile
 * as the engine's demo maker.
 */
#include "tools/demo-db/DemoFirstUse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

#include "platform/engine/DemoMaker.h"
#include "tools/demo-db/DemoDatabase.h"
#include "tools/demo-db/DemoSchema.h"

namespace strandix {

namespace {

int LoadInto(const QString& path, const QString& connectionName) {
  TDemoTarget target;
  target.driverName = QStringLiteral("STANDARD");
  target.path = path;
  QSqlDatabase db = OpenDemoConnection(target, connectionName);
  const TDemoLoadResult result = LoadDemoDatabase(db, target.driverName, TDemoLoadMode::IfMissing);
  db.close();
  int rows = 0;
  // Only a real load fills rowCounts; if an intact demo is already present the sum stays 0.
  for (const auto& [table, count] : result.rowCounts) rows += count;
  return rows;
}

}  // namespace

QString CreateDemoDatabaseFile(const QString& path) {
  const QString file = QFileInfo(path).absoluteFilePath();
  const QString folder = QFileInfo(file).absolutePath();
  if (!QDir().mkpath(folder))
    throw EDemoDatabaseError(QStringLiteral("cannot create the folder %1").arg(folder));
  // Read before the file exists, so that a missing schema leaves nothing.
  const QString schema = demodb::DemoSchemaPath();
  // Called only for its throw: an unreadable schema fails here, before the file exists.
  demodb::DemoSchema();
  const QString connectionName = QStringLiteral("strandix-demo-first-use");
  int rows = 0;
  try {
    rows = LoadInto(file, connectionName);
  } catch (...) {
    // By the time this runs, unwinding has destroyed LoadInto's QSqlDatabase copy, so the name can
    // be removed before the file is deleted.
    QSqlDatabase::removeDatabase(connectionName);
    QFile::remove(file);
    throw;
  }
  QSqlDatabase::removeDatabase(connectionName);
  return QStringLiteral(
             "The demo database did not exist yet, so it was created at %1 from the demo "
             "schema %2 (%3 rows).")
      .arg(file, schema)
      .arg(rows);
}

void InstallDemoMaker() { SetDemoMaker(CreateDemoDatabaseFile); }

}  // namespace strandix
