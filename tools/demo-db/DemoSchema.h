// The demo schema source (resources/demo/schema.sql) read into statements,
// and the statements that build it on each engine.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "tools/demo-db/DemoEngine.h"

namespace strandix::demodb {

struct TDemoStatement {
  enum class Kind { CreateTable, AddForeignKey, CreateIndex };
  Kind kind = Kind::CreateTable;
  QString table;       // the table created, altered or indexed
  QString constraint;  // AddForeignKey: the constraint's name
  QString text;        // as written in the source, placeholders included
};

struct TDemoSchema {
  QList<TDemoStatement> statements;  // source order
  // Tables in creation order (every master before its details, except for
  // the foreign keys added by ALTER TABLE).
  QStringList tableNames() const;
};

// Raises EDemoDatabaseError for a statement the loader does not know.
TDemoSchema ParseDemoSchema(const QString& source);
// The installed schema file (demo/schema.sql under the program's data
// folder, see platform/engine/InstalledFiles.h).
QString DemoSchemaPath();
// The schema of that file; raises EDemoDatabaseError when it cannot be read.
const TDemoSchema& DemoSchema();

// The engine's type for a placeholder such as "MEMO"; empty when unknown.
QString EngineType(const QString& placeholder, TDemoEngine engine);
// The statements that create the schema on an engine, in the order to run
// them. SQLite cannot add a constraint to an existing table, so there the
// ALTER TABLE foreign keys join their CREATE TABLE.
QStringList CreateStatements(const TDemoSchema& schema, TDemoEngine engine);

}  // namespace strandix::demodb
