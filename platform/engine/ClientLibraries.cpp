/*
 * Lists each linked client library with the version it reports at run time, turning libpq's number
 * and Firebird's text buffer into strings.
 */
#include "platform/engine/ClientLibraries.h"

#include <ibase.h>
#include <libpq-fe.h>
#include <mysql.h>
#include <sqlite3.h>

namespace strandix {

namespace {

// libpq gives major * 10000 + minor from version 10 on.
QString PostgresVersion() {
  const int v = PQlibVersion();
  // 150005 gives "15.5"; 90624, being below 100000, gives "9.6.24".
  return v >= 100000 ? QStringLiteral("%1.%2").arg(v / 10000).arg(v % 10000)
                     : QStringLiteral("%1.%2.%3").arg(v / 10000).arg(v / 100 % 100).arg(v % 100);
}

QString FirebirdVersion() {
  // Zeroed, so the text is empty if nothing is written into it.
  char text[256] = {};
  isc_get_client_version(text);
  return QString::fromLatin1(text);
}

}  // namespace

QList<TClientLibrary> ClientLibraries() {
  return {
      {QStringLiteral("SQLite"), QString::fromLatin1(sqlite3_libversion())},
      {QStringLiteral("PostgreSQL (libpq)"), PostgresVersion()},
      {QStringLiteral("MariaDB / MySQL (client library)"),
       QString::fromLatin1(mysql_get_client_info())},
      {QStringLiteral("Firebird (fbclient)"), FirebirdVersion()},
  };
}

}  // namespace strandix
