// The libpq connection under a QPSQL connection (a PGconn*, as void* so that
// callers need not include libpq); nullptr when there is none.
#pragma once

class QSqlDatabase;

namespace strandix {

void* PostgresConnectionHandle(const QSqlDatabase& db);

}  // namespace strandix
