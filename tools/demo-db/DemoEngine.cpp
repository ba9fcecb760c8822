#include "tools/demo-db/DemoEngine.h"

namespace strandix::demodb {

std::optional<TDemoEngine> DemoEngineFromDriverName(const QString& driverName) {
  const QString name = driverName.trimmed().toUpper();
  if (name == QLatin1String("STANDARD")) return TDemoEngine::SQLite;
  if (name == QLatin1String("POSTGRESQL")) return TDemoEngine::PostgreSQL;
  if (name == QLatin1String("MYSQL")) return TDemoEngine::MariaDB;
  if (name == QLatin1String("INTRBASE")) return TDemoEngine::Firebird;
  return std::nullopt;
}

QString DemoEngineLabel(TDemoEngine engine) {
  switch (engine) {
    case TDemoEngine::SQLite:
      return QStringLiteral("SQLite");
    case TDemoEngine::PostgreSQL:
      return QStringLiteral("PostgreSQL");
    case TDemoEngine::MariaDB:
      return QStringLiteral("MariaDB");
    case TDemoEngine::Firebird:
      return QStringLiteral("Firebird");
  }
  return QString();
}

QString QtDriverOf(TDemoEngine engine) {
  switch (engine) {
    case TDemoEngine::SQLite:
      return QStringLiteral("QSQLITE");
    case TDemoEngine::PostgreSQL:
      return QStringLiteral("QPSQL");
    case TDemoEngine::MariaDB:
      return QStringLiteral("QMYSQL");
    case TDemoEngine::Firebird:
      return QStringLiteral("QIBASE");
  }
  return QString();
}

}  // namespace strandix::demodb
