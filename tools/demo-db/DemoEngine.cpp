#include "tools/demo-db/DemoEngine.h"

namespace strandix::demodb {

std::optional<TDemoEngine> DemoEngineFromDriverName(const QString& driverName) {
  // The demo is made on the engines it has a schema for; through ODBC it is
  // read, never made.
  const TDriverInfo* driver = FindDriver(driverName.trimmed());
  if (driver && driver->engine != TEngineKind::Odbc) return driver->engine;
  return std::nullopt;
}

QString DemoEngineLabel(TDemoEngine engine) { return DriverOfEngine(engine).engineLabel; }

QString QtDriverOf(TDemoEngine engine) { return DriverOfEngine(engine).qtDriver; }

}  // namespace strandix::demodb
