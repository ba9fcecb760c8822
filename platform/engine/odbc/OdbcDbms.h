// Which server an ODBC driver reached, from the DBMS name it reports
// (SQL_DBMS_NAME): the structure component's dialect for it and, for the
// engines the program also reaches natively, that engine, whose facts hold
// through ODBC too.
#pragma once

#include <QString>
#include <optional>

#include "platform/engine/Drivers.h"

namespace strandix {

struct TOdbcDbms {
  QString dialect;                    // "MSSQL", ...; "ODBC" for a server no row names
  std::optional<TEngineKind> native;  // the engine, when it is one we know
  QString label;                      // "Microsoft SQL Server through ODBC"
};

// dbmsName as the driver reports it ("Microsoft SQL Server", "PostgreSQL",
// "DB2/LINUXX8664"), compared without regard to case.
TOdbcDbms OdbcDbmsOf(const QString& dbmsName);

}  // namespace strandix
