#include "platform/engine/odbc/OdbcDbms.h"

#include <array>

namespace strandix {

namespace {

enum class TMatch { Exact, Prefix, Contains };

struct TDbmsRow {
  const char* reported;  // what SQL_DBMS_NAME holds, lower case
  TMatch match;
  const char* dialect;
  std::optional<TEngineKind> native;
};

// In order: the first row that matches wins. FreeTDS reports a Sybase
// server as plain "SQL Server", a Microsoft one as "Microsoft SQL Server";
// DB2 adds its platform ("DB2/NT", "DB2/LINUXX8664"); Access's driver
// reports its file format ("ACCESS") or its engine ("MS Jet").
const std::array<TDbmsRow, 15> kRows{{
    {"microsoft sql server", TMatch::Exact, "MSSQL", std::nullopt},
    {"sql server", TMatch::Exact, "SYBASE", std::nullopt},
    {"adaptive server", TMatch::Prefix, "SYBASE", std::nullopt},
    {"sybase", TMatch::Prefix, "SYBASE", std::nullopt},
    {"oracle", TMatch::Prefix, "ORACLE", std::nullopt},
    {"informix", TMatch::Contains, "INFORMIX", std::nullopt},
    {"db2", TMatch::Prefix, "DB2", std::nullopt},
    {"access", TMatch::Exact, "MSACCESS", std::nullopt},
    {"ms jet", TMatch::Prefix, "MSACCESS", std::nullopt},
    {"postgresql", TMatch::Exact, "POSTGRESQL", TEngineKind::PostgreSQL},
    {"mariadb", TMatch::Exact, "MYSQL", TEngineKind::MariaDB},
    {"mysql", TMatch::Exact, "MYSQL", TEngineKind::MariaDB},
    {"sqlite", TMatch::Prefix, "STANDARD", TEngineKind::SQLite},
    {"firebird", TMatch::Prefix, "INTRBASE", TEngineKind::Firebird},
    {"interbase", TMatch::Prefix, "INTRBASE", TEngineKind::Firebird},
}};

bool Matches(const TDbmsRow& row, const QString& name) {
  const QLatin1String reported(row.reported);
  switch (row.match) {
    case TMatch::Exact:
      return name == reported;
    case TMatch::Prefix:
      return name.startsWith(reported);
    case TMatch::Contains:
      return name.contains(reported);
  }
  return false;
}

}  // namespace

TOdbcDbms OdbcDbmsOf(const QString& dbmsName) {
  const QString name = dbmsName.trimmed().toLower();
  const QString shown =
      dbmsName.trimmed().isEmpty() ? QStringLiteral("a server") : dbmsName.trimmed();
  for (const TDbmsRow& row : kRows) {
    if (!Matches(row, name)) continue;
    const QString engine = row.native ? DriverOfEngine(*row.native).engineLabel : shown;
    return {QLatin1String(row.dialect), row.native, engine + QStringLiteral(" through ODBC")};
  }
  return {QStringLiteral("ODBC"), std::nullopt, shown + QStringLiteral(" through ODBC")};
}

}  // namespace strandix
