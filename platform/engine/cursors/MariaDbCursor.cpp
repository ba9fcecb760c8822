#include "platform/engine/cursors/Cursors.h"

namespace strandix {

std::unique_ptr<TCursor> OpenMariaDbCursor(QSqlDatabase& db, const QString& sql,
                                           const QString& label) {
  return OpenQtCursor(db, sql, label);
}

}  // namespace strandix
