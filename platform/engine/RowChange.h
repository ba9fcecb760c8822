// A statement that changes one row of a table (INSERT, UPDATE, DELETE),
// run in a transaction of its own that commits only when exactly one row
// changed: a condition that matched no row or several rolls back and says
// so, instead of reporting a success that did nothing or did too much.
#pragma once

#include <QString>
#include <QVariantList>
#include <QVector>

namespace strandix {

struct TRowChange {
  QString sql;  // with ? markers
  QVariantList bindings;
  // The statement gives back the changed row (RETURNING): the rows it
  // returns are counted instead of the driver's count of changed rows.
  bool returnsRow = false;
  // When the driver's count does not tell a row left as it was from no row
  // found (an engine that counts only rows whose values changed): a SELECT
  // that must find exactly one row, run after the change when it counted 0.
  QString checkSql;
  QVariantList checkBindings;
  // The table, for the messages.
  QString tableName;
};

struct TRowChangeResult {
  QVector<QVariant> returned;  // the row RETURNING gave; empty without it
  QVariant insertId;           // the engine's last insert id, without RETURNING
};

}  // namespace strandix
