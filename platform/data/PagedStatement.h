// TPagedStatement: a SELECT whose rows come in a total order, so that any
// stretch of them can be read again by its position: forwards from the
// first row, or in the reversed order from the last. A dataset that has one
// keeps only a window of its rows (TRowCache) and fetches the others when
// they are wanted.
#pragma once

#include <QList>
#include <QString>

#include "platform/engine/Drivers.h"

namespace strandix {

struct TOrderTerm {
  QString expression;  // as the statement names it, quoted as its dialect quotes
  bool descending = false;
};

struct TPagedStatement {
  QString select;           // the SELECT without ORDER BY
  QList<TOrderTerm> order;  // no two rows of the result compare equal in it
  QString countSql;         // count(*) over the same FROM and WHERE; empty when none

  bool IsValid() const { return !select.isEmpty() && !order.isEmpty(); }
};

// "ORDER BY a, b DESC", each term's direction turned around when reversed:
// on each engine this also turns around where NULLs sort.
QString OrderByClause(const QList<TOrderTerm>& order, bool reversed);
// The whole result in its order (or reversed).
QString OrderedSQL(const TPagedStatement& statement, bool reversed);
// rows rows from position offset (from 0) of the order, or of the reversed
// order, written as engine reads a row range.
QString RangeSQL(TEngineKind engine, const TPagedStatement& statement, bool reversed, qint64 offset,
                 qint64 rows);

}  // namespace strandix
