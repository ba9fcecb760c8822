// The driver table: one row per driver name an alias may carry. A new
// engine is one row here plus one catalogue reader.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/engine/NameCase.h"

class QSqlDatabase;

namespace strandix {

class ICatalogueReader;
class TCursor;
class TParams;

struct TDriverInfo {
  QString name;           // "STANDARD", "INTRBASE", "POSTGRESQL", "MYSQL"
  QString qtDriver;       // "QSQLITE", "QIBASE", "QPSQL", "QMYSQL"
  bool sqlBased = false;  // client/server engine
  QStringList requiredParams;
  std::unique_ptr<ICatalogueReader> (*makeCatalogueReader)() = nullptr;
  // Sets host, port, database name and options of a Qt connection from the
  // alias parameters (user name and password are set by TDatabase).
  void (*configure)(QSqlDatabase& db, const TParams& params) = nullptr;
  // Opens a forward-only cursor on an open connection; label names the
  // database in error messages.
  std::unique_ptr<TCursor> (*openCursor)(QSqlDatabase& db, const QString& sql,
                                         const QString& label) = nullptr;
  // The parameter naming a database file (a file engine creates a missing
  // file when it opens it; an alias must name one that exists).
  QString databaseFileParam;
  // The most tables one SELECT may name (the engine refuses more); 0 for
  // an engine without such a limit.
  int maxJoinTables = 0;
  // How the engine compares quoted table and column names.
  TNameCase tableNameCase = TNameCase::Sensitive;
  TNameCase fieldNameCase = TNameCase::Sensitive;
};

// nullptr for an unknown driver name (compared without regard to case).
const TDriverInfo* FindDriver(const QString& name);
QStringList DriverNames();

}  // namespace strandix
