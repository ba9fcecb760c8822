/*
 * Builds a cache key by choosing, for each dialect, which connection parameters tell databases
 * apart, and appending their values after the dialect name.
 */
#include "components/structure/CacheKey.h"

#include <QStringList>

namespace strandix {

namespace {
QString Join(const QString& dialect, const TParams& params, const QStringList& names) {
  QString key = dialect;
  // Each named parameter adds one underscore and its value, in list order: ORACLE with server S
  // and user U gives "ORACLE_S_U".
  for (const QString& n : names) key += QLatin1Char('_') + params.value(n);
  return key;
}
}  // namespace

QString MakeCacheKey(const QString& dialect, const TParams& params) {
  static const QStringList serverUser{"SERVER NAME", "USER NAME"};
  static const QStringList databaseUser{"DATABASE NAME", "USER NAME"};
  static const QStringList dsnUser{"DB2 DSN", "USER NAME"};
  // One server holds many databases: keying them by PATH alone (which they
  // lack) would hand one database's cache to another.
  static const QStringList serverDatabaseUser{"SERVER NAME", "DATABASE NAME", "USER NAME"};
  static const QStringList path{"PATH"};
  static const QStringList odbc{"DSN", "DRIVER", "SERVER NAME", "DATABASE NAME", "USER NAME"};

  // Dialect names are compared with case, so "oracle" falls through to the PATH key.
  if (dialect == "ORACLE" || dialect == "INTRBASE" || dialect == "SYBASE" || dialect == "INFORMIX")
    return Join(dialect, params, serverUser);
  if (dialect == "MSSQL" || dialect == "MSACCESS") return Join(dialect, params, databaseUser);
  if (dialect == "DB2") return Join(dialect, params, dsnUser);
  if (dialect == "POSTGRESQL" || dialect == "MYSQL")
    return Join(dialect, params, serverDatabaseUser);
  if (dialect == "ODBC") return Join(dialect, params, odbc);
  // Any dialect not named above, an empty one included, is keyed by PATH alone.
  return Join(dialect, params, path);
}

QString CacheEntryKeyName(const QString& cacheKey) {
  QString name = cacheKey;
  // A key such as "X_C:\db\a" becomes "X_C:/db/a".
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return name;
}

}  // namespace strandix
