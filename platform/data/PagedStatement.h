// TPagedStatement: a SELECT whose rows come in a total order, so that any
// stretch of them can be read again: by position, forwards from the first
// row or in the reversed order from the last, or by the order's values
// (a seek): the rows at or after a row whose values are known, which the
// engine finds in its index instead of stepping over every row before them.
// A dataset that has one keeps only a window of its rows (TRowCache) and
// fetches the others when they are wanted.
#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <optional>

#include "platform/engine/Cursor.h"
#include "platform/engine/Drivers.h"

namespace strandix {

struct TOrderTerm {
  QString expression;  // as the statement names it, quoted as its dialect quotes
  bool descending = false;
  // The result column holding the term's value; -1 when the result carries
  // none (then rows are read again by position only).
  int column = -1;
  // The term is never NULL (a key, a required field, a row identity): a
  // seek then needs no "OR ... IS NULL", which would keep an engine from
  // starting its index range at the value.
  bool notNull = false;
};

// A statement with values for its ? markers, in order.
struct TBoundSQL {
  QString sql;
  QVariantList bindings;
};

// How each value of a seek's key is written into its statement: "?" or a
// cast of it bound to the value (SeekMarker), or a statement of its own
// that reads the value from its row.
using TMarkers = QList<TBoundSQL>;

struct TPagedStatement {
  QString select;           // the SELECT without ORDER BY
  QList<TOrderTerm> order;  // no two rows of the result compare equal in it
  QString countSql;         // count(*) over the same FROM and WHERE; empty when none
  // The order's terms alone (term i as column i) over the same FROM and
  // WHERE, without ORDER BY; empty when none. Stepping over rows costs an
  // engine less there than in the whole SELECT (no joined columns to read,
  // often no joins at all), so far jumps find their row's values in it.
  QString keysSql;
  // The statement from its FROM on (its WHERE included), as select and
  // keysSql end; empty when unknown. A count of the rows before a row whose
  // key is known reads there the values that cannot be bound exactly.
  QString fromSql;
  // How a condition joins select and countSql at their end: " where " when
  // they have no WHERE, " and " when a WHERE whose conditions stand in
  // parentheses ends them; empty when nothing may follow them.
  QString conditionJoin;
  // The terms of order (their indexes) that single out a row by themselves:
  // its key, which stays when other values of the row change. Empty: all
  // the terms together.
  QList<int> keyTerms;
  // Values of the ? markers of select, in order; countSql and keysSql hold
  // the same markers (they share its FROM and WHERE). Every statement made
  // from this one adds its own markers after them.
  QVariantList bindings;

  bool IsValid() const { return !select.isEmpty() && !order.isEmpty(); }
  // Whether rows can be found by the order's values: the result carries
  // every term's value and a condition can be added to the statement.
  bool CanSeek() const;
  // The terms that make up the key (see keyTerms).
  QList<TOrderTerm> KeyTerms() const;
};

// "ORDER BY a, b DESC", each term's direction turned around when reversed:
// on each engine this also turns around where NULLs sort.
QString OrderByClause(const QList<TOrderTerm>& order, bool reversed);
// The whole result in its order (or reversed).
QString OrderedSQL(const TPagedStatement& statement, bool reversed);
// rows rows from position offset (from 0) of the order, or of the reversed
// order, written as engine reads a row range; the statement's own bindings
// go with it.
QString RangeSQL(TEngineKind engine, const TPagedStatement& statement, bool reversed, qint64 offset,
                 qint64 rows);

// How a value read from column is written into a seek on engine so that
// the engine compares it exactly as it compares the stored value: "?", or
// a cast of it (bound to the value); nothing when it cannot be (a float, whose text need not
// read back as the same number; a time the driver would round). A null
// needs no marker and always has one.
std::optional<QString> SeekMarker(TEngineKind engine, const TCursorColumn& column,
                                  const QVariant& value);

// The rows at or after key (after it when not inclusive) in the order, or
// in the reversed order: key holds the value of every term, markers the
// marker of each (SeekMarker). NULLs are placed where engine sorts them:
// below every value, above them on PostgreSQL. valuedFirstTerm leaves out
// the rows whose first term is NULL (see SeekSplitsAtNulls).
TBoundSQL SeekCondition(TEngineKind engine, const QList<TOrderTerm>& order,
                        const QVector<QVariant>& key, const TMarkers& markers, bool reversed,
                        bool inclusive, bool valuedFirstTerm = false);
// Whether a seek from key, in the order or reversed, heads from a value of
// the first term towards the rows where it is NULL. Its condition then
// reads "e >= ? OR e IS NULL", where no engine starts an index range: each
// read would step over every row from the end it starts at. Such a seek is
// read in two parts instead: the rows holding a value (valuedFirstTerm, a
// range), then those whose first term is NULL, which all follow them. A
// term that is never NULL (TOrderTerm::notNull) has none to split off.
bool SeekSplitsAtNulls(TEngineKind engine, const QList<TOrderTerm>& order,
                       const QVector<QVariant>& key, bool reversed);
// rows rows of the order (or reversed) from the row of key on, the first
// skip of them left out.
TBoundSQL SeekSQL(TEngineKind engine, const TPagedStatement& statement,
                  const QVector<QVariant>& key, const TMarkers& markers, bool reversed, qint64 skip,
                  qint64 rows, bool valuedFirstTerm = false);
// The order's values of one row of keysSql: the row skip rows after the
// row of key (from the first row when key is empty), in the order or
// reversed.
TBoundSQL OrderValuesSQL(TEngineKind engine, const TPagedStatement& statement,
                         const QVector<QVariant>& key, const TMarkers& markers, bool reversed,
                         qint64 skip, bool valuedFirstTerm = false);
// The number of rows of the first part of a split seek (SeekSplitsAtNulls)
// from the row of key on: what its skip steps over when it holds fewer.
TBoundSQL SeekCountSQL(TEngineKind engine, const TPagedStatement& statement,
                       const QVector<QVariant>& key, const TMarkers& markers, bool reversed);
// The second part of a split seek: rows rows whose first term is NULL, in
// the order or reversed, the first skip of them left out; of keysSql when
// keysOnly.
TBoundSQL NullFirstTermSQL(TEngineKind engine, const TPagedStatement& statement, bool keysOnly,
                           bool reversed, qint64 skip, qint64 rows);
// The number of rows before the row of key (its position from 0); with
// valuedFirstTerm, of those whose first term holds a value.
TBoundSQL CountBeforeSQL(TEngineKind engine, const TPagedStatement& statement,
                         const QVector<QVariant>& key, const TMarkers& markers,
                         bool valuedFirstTerm = false);
// The number of rows whose first term is NULL.
TBoundSQL NullFirstTermCountSQL(const TPagedStatement& statement);
// The value of term in the row whose key (KeyTerms) keyMarkers bind, as a
// statement of its own for a marker: the engine reads it as it stores it.
// Its FROM names the tables by the same aliases as the statement around
// it, whose names it hides.
TBoundSQL RowValueSQL(const TPagedStatement& statement, const TOrderTerm& term,
                      const TMarkers& keyMarkers);
// The rows whose key (KeyTerms) holds values, in the order.
TBoundSQL KeyLookupSQL(const TPagedStatement& statement, const QVector<QVariant>& values,
                       const TMarkers& markers);

}  // namespace strandix
