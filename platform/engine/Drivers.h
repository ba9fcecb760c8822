// The driver table: one row per driver name an alias may carry. A new
// engine is one row here plus one catalogue reader.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace strandix {

class ICatalogueReader;

struct TDriverInfo {
  QString name;             // "STANDARD", "INTRBASE", "POSTGRESQL", "MYSQL"
  QString qtDriver;         // "QSQLITE", "QIBASE", "QPSQL", "QMYSQL"
  bool sqlBased = false;    // client/server engine
  QStringList requiredParams;
  std::unique_ptr<ICatalogueReader> (*makeCatalogueReader)() = nullptr;
};

// nullptr for an unknown driver name (compared without regard to case).
const TDriverInfo* FindDriver(const QString& name);
QStringList DriverNames();

}  // namespace strandix
