#include "platform/data/PagedStatement.h"

#include <QStringList>

namespace strandix {

QString OrderByClause(const QList<TOrderTerm>& order, bool reversed) {
  QStringList terms;
  for (const TOrderTerm& t : order)
    terms << t.expression + ((t.descending != reversed) ? QStringLiteral(" DESC") : QString());
  return QStringLiteral("ORDER BY ") + terms.join(QStringLiteral(", "));
}

QString OrderedSQL(const TPagedStatement& statement, bool reversed) {
  return statement.select + QLatin1Char(' ') + OrderByClause(statement.order, reversed);
}

QString RangeSQL(TEngineKind engine, const TPagedStatement& statement, bool reversed, qint64 offset,
                 qint64 rows) {
  const QString ordered = OrderedSQL(statement, reversed);
  switch (engine) {
    case TEngineKind::Firebird:
      // Firebird 3 reads the standard's row range (no LIMIT).
      return ordered +
             QStringLiteral(" OFFSET %1 ROWS FETCH NEXT %2 ROWS ONLY").arg(offset).arg(rows);
    case TEngineKind::SQLite:
    case TEngineKind::PostgreSQL:
    case TEngineKind::MariaDB:
      break;
  }
  return ordered + QStringLiteral(" LIMIT %1 OFFSET %2").arg(rows).arg(offset);
}

}  // namespace strandix
