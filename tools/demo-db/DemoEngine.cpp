#include "tools/demo-db/DemoEngine.h"

namespace strandix::demodb {

std::optional<TDemoEngine> DemoEngineFromDriverName(const QString& driverName) {
  if (const TDriverInfo* driver = FindDriver(driverName.trimmed())) return driver->engine;
  return std::nullopt;
}

QString DemoEngineLabel(TDemoEngine engine) { return DriverOfEngine(engine).engineLabel; }

QString QtDriverOf(TDemoEngine engine) { return DriverOfEngine(engine).qtDriver; }

}  // namespace strandix::demodb
