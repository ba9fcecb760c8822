// The INSERT, UPDATE and DELETE of one row of a table. Values are bound,
// never written into the statement; the preview text beside it shows them
// as literals for the SQL preview. A row is found by the table's key when
// the row holds a value in each of its fields, else by the engine's row
// identity, picked from the one row whose exact values (floats and large
// objects left out) are the row's: one of several identical rows, never
// all of them. Without either, the row cannot be changed here.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "components/compose/Dialects.h"
#include "components/model/StructureRecords.h"
#include "platform/engine/RowChange.h"

namespace strandix {

struct TDriverInfo;

// A field's value as TypedValue or RowValue (TypedValues.h) give it; a
// null QVariant is null.
struct TRowValue {
  QString field;
  QVariant value;
};

struct TRowStatement {
  TRowChange change;
  QString preview;  // the statement with literals, for the SQL preview
  // The fields whose values change.returned holds, when it returns the row.
  QStringList returnedFields;
};

class TRowStatements {
 public:
  TRowStatements(const TDepTableNode* table, const TDriverInfo& driver, const TDialect& dialect,
                 int dateOrder);

  // Why no row of the table can be changed; empty when rows can be.
  QString ReadOnlyReason() const;
  // The values given (nulls left out, for the table's defaults); the new
  // row's returnFields come back from the engine where its driver can say
  // them, else its last insert id does. Nothing to run (an
  // empty change.sql) when every value is null.
  TRowStatement Insert(const QList<TRowValue>& values, const QStringList& returnFields) const;
  // Writes changes into the row whose values (its table's fields, as read)
  // row holds; returnFields come back where the engine can say them.
  TRowStatement Update(const QList<TRowValue>& changes, const QList<TRowValue>& row,
                       const QStringList& returnFields) const;
  TRowStatement Delete(const QList<TRowValue>& row) const;
  // Reads one field of the row whose values row holds, found as Update
  // finds it: "SELECT table.field FROM table WHERE ...", values bound.
  TRowStatement Read(const QString& field, const QList<TRowValue>& row) const;

 private:
  struct TPart {
    QString sql, preview;
    QVariantList bindings;
    void Add(const QString& text) {
      sql += text;
      preview += text;
    }
  };
  // " WHERE ..." that singles out the row.
  TPart Condition(const QList<TRowValue>& row) const;
  // Terms "field = value" (IS NULL for a null) joined by " AND ".
  TPart Equalities(const QList<TRowValue>& values) const;
  QString Marker(int fieldType) const;
  QString Literal(int fieldType, const QVariant& value) const;
  int TypeOf(const QString& field) const;
  QString Returning(const QStringList& fields) const;

  const TDepTableNode* table_;
  const TDriverInfo& driver_;
  TDialect dialect_;
  int dateOrder_;
  QString quotedTable_;
  QStringList keyFields_;
};

}  // namespace strandix
