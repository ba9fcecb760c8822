/*
 * Turns the state's count statement into a grouped one, adding each valid column both after
 * "select " and to the GROUP BY list.
 */
#include "components/compose/CountStatement.h"

namespace strandix {

QString CountGroupByStatement(const TCompositionState& state, const TDialect& dialect,
                              const QList<int>& columns) {
  QString statement = state.CountText();
  if (statement.isEmpty() || columns.isEmpty()) return statement;
  const QString select = QStringLiteral("select ");
  QString groupBy;
  for (int i : columns) {
    // Positions outside ColumnKeys are skipped; with none left, the plain count is returned
    // ungrouped.
    if (i < 0 || i >= state.ColumnKeys.size()) continue;
    const QString column = dialect.QuoteColumnKey(state.ColumnKeys[i]) + QLatin1Char(',');
    groupBy += column;
    statement.insert(select.size(), column);
  }
  if (groupBy.isEmpty()) return statement;
  groupBy.chop(1);
  return statement + QStringLiteral(" group by ") + groupBy;
}

}  // namespace strandix
