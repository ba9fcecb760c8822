// The four engines the demo database loads into, named by the driver names
// of the alias file: the engines of the driver table.
#pragma once

#include <QString>
#include <optional>

#include "platform/engine/Drivers.h"

namespace strandix::demodb {

using TDemoEngine = TEngineKind;

// The engine of a driver name of the driver table ("STANDARD",
// "POSTGRESQL", ..., without regard to case); none for another name.
std::optional<TDemoEngine> DemoEngineFromDriverName(const QString& driverName);
// "SQLite", "PostgreSQL", ...
QString DemoEngineLabel(TDemoEngine engine);
// The Qt SQL driver that reaches the engine: "QSQLITE", "QPSQL", ...
QString QtDriverOf(TDemoEngine engine);

}  // namespace strandix::demodb
