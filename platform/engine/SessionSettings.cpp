#include "platform/engine/SessionSettings.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace strandix {

QString ApplySessionSettings(QSqlDatabase& db) {
  QSqlQuery query(db);
  if (db.driverName() == QLatin1String("QMYSQL")) {
    // MariaDB weighs every join order by default: a view joining ten
    // masters waits minutes in planning. Depth 0 lets the server choose.
    if (!query.exec(QStringLiteral("SET SESSION optimizer_search_depth = 0")))
      return query.lastError().text();
  } else if (db.driverName() == QLatin1String("QPSQL")) {
    // A view's SELECT has no LIMIT, so its estimated cost passes the JIT
    // threshold on any large table and compiling costs ~100 ms before the
    // first row. A browser wants the first screen now. Servers before 11
    // have no JIT and no such setting: nothing to switch off there.
    if (!query.exec(QStringLiteral("SELECT set_config('jit', 'off', false) "
                                   "WHERE current_setting('server_version_num')::int >= 110000")))
      return query.lastError().text();
  }
  return {};
}

}  // namespace strandix
