// Writes the generated rows: prepared statements, several rows per INSERT
// where the engine takes multi-row VALUES, all inside the caller's
// transaction.
#pragma once

#include <QSqlDatabase>

#include "tools/demo-db/DemoData.h"
#include "tools/demo-db/DemoEngine.h"

namespace strandix::demodb {

void InsertRows(QSqlDatabase& db, TDemoEngine engine, const TDemoTable& table);
void ApplyUpdates(QSqlDatabase& db, TDemoEngine engine, const QList<TDemoUpdate>& updates);

}  // namespace strandix::demodb
