// The four engines the demo database loads into, named by the driver names
// of the alias file.
#pragma once

#include <QString>
#include <optional>

namespace strandix::demodb {

enum class TDemoEngine { SQLite, PostgreSQL, MariaDB, Firebird };

// "STANDARD", "POSTGRESQL", "MYSQL", "INTRBASE" (without regard to case).
std::optional<TDemoEngine> DemoEngineFromDriverName(const QString& driverName);
QString DemoEngineLabel(TDemoEngine engine);
// The Qt SQL driver that reaches the engine: "QSQLITE", "QPSQL", ...
QString QtDriverOf(TDemoEngine engine);

}  // namespace strandix::demodb
