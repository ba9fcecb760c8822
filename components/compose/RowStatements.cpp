/*
 * Builds the statements that insert, change, delete or read back one row of a table. Each comes in
 * two forms: the SQL that runs, with "?" markers and their bound values, and a preview with the
 * values written out as literals. Condition locates a row, first through all primary key fields,
 * and otherwise through the engine's row identity matched against the row's exact columns. The
 * constructor fixes the quoted table name and the key fields once. Each statement method then
 * joins the condition's bindings after its own, in the order its markers appear.
 */
#include "components/compose/RowStatements.h"

#include "components/compose/Literals.h"
#include "components/compose/TypedValues.h"
#include "components/model/FieldTypes.h"
#include "components/model/StrandixError.h"
#include "platform/engine/Drivers.h"

namespace strandix {

namespace {

bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Floats need not read back as the number stored, and large objects are
// not compared: neither helps to find a row.
bool Exact(int fieldType) { return fieldType != ftFloat && IsNonBlobType(fieldType); }

const TRowValue* ValueOf(const QList<TRowValue>& values, const QString& field) {
  for (const TRowValue& v : values)
    if (v.field == field) return &v;
  return nullptr;
}

}  // namespace

TRowStatements::TRowStatements(const TDepTableNode* table, const TDriverInfo& driver,
                               const TDialect& dialect, int dateOrder)
    : table_(table), driver_(driver), dialect_(dialect), dateOrder_(dateOrder) {
  quotedTable_ = dialect_.QuoteTableName(table_);
  // Key fields are kept in the table's field order, which sets the order of the key terms and
  // their bindings.
  for (const TDepFieldNode* f = table_->Fields; f; f = f->Next)
    if (f->PrimaryKey) keyFields_ << f->FieldName;
}

QString TRowStatements::ReadOnlyReason() const {
  // A table without a key can still be changed when the driver's row identity is anything but
  // AllColumns or None. Empty text means changes are possible.
  if (!keyFields_.isEmpty() || (driver_.rowIdentity != TRowIdentity::AllColumns &&
                                driver_.rowIdentity != TRowIdentity::None))
    return QString();
  return QStringLiteral(
             "Table %1 has no primary or unique key, and %2 has no row identity to tell its "
             "rows apart: its rows can be read but not changed here.")
      .arg(table_->TableName, driver_.engineLabel);
}

int TRowStatements::TypeOf(const QString& field) const {
  for (const TDepFieldNode* f = table_->Fields; f; f = f->Next)
    if (f->FieldName == field) return f->FieldType;
  throw EStrandixError(
      QStringLiteral("Field '%1' not found in table %2").arg(field, table_->TableName));
}

QString TRowStatements::Marker(int fieldType) const {
  // The engine reads the text of a time itself; its client would round it.
  if (driver_.timesBoundAsText &&
      (fieldType == ftDate || fieldType == ftTime || fieldType == ftDateTime))
    return QStringLiteral("CAST(? AS VARCHAR(40))");
  return QStringLiteral("?");
}

QString TRowStatements::Literal(int fieldType, const QVariant& value) const {
  // ValueToSQL can throw EStrandixError, so the preview fails for a value it cannot write, even
  // though the executed SQL only binds that value.
  if (IsNull(value)) return QStringLiteral("null");
  return ValueToSQL(fieldType, ValueText(value), dialect_, dateOrder_);
}

QString TRowStatements::Returning(const QStringList& fields) const {
  if (fields.isEmpty()) return QString();
  QStringList quoted;
  for (const QString& f : fields) quoted << dialect_.QuoteName(f);
  return QStringLiteral(" RETURNING ") + quoted.join(QStringLiteral(", "));
}

TRowStatements::TPart TRowStatements::Equalities(const QList<TRowValue>& values) const {
  TPart p;
  for (int i = 0; i < values.size(); ++i) {
    if (i > 0) p.Add(QStringLiteral(" AND "));
    const TRowValue& v = values[i];
    p.Add(dialect_.QuoteName(v.field));
    // A null is matched with IS NULL and binds nothing, since "= ?" never holds for a null. This
    // keeps markers and bindings equal in number.
    if (IsNull(v.value)) {
      p.Add(QStringLiteral(" IS NULL"));
      continue;
    }
    const int type = TypeOf(v.field);
    p.sql += QStringLiteral(" = ") + Marker(type);
    p.preview += QStringLiteral(" = ") + Literal(type, v.value);
    p.bindings << v.value;
  }
  return p;
}

TRowStatements::TPart TRowStatements::Condition(const QList<TRowValue>& row) const {
  QList<TRowValue> key;
  for (const QString& k : keyFields_) {
    const TRowValue* v = ValueOf(row, k);
    // If one key field is absent or null, the whole key is dropped, because part of a key could
    // match several rows. With no key fields at all, the key is empty too.
    if (!v || IsNull(v->value)) {
      key.clear();
      break;
    }
    key << *v;
  }
  TPart where;
  where.Add(QStringLiteral(" WHERE "));
  if (!key.isEmpty()) {
    const TPart terms = Equalities(key);
    where.sql += terms.sql;
    where.preview += terms.preview;
    where.bindings = terms.bindings;
    return where;
  }
  QList<TRowValue> exact;
  // Every row value goes through TypeOf here, so a row that names a field the table lacks throws.
  for (const TRowValue& v : row)
    if (Exact(TypeOf(v.field))) exact << v;
  QString identity, first, limit;
  switch (driver_.rowIdentity) {
    case TRowIdentity::RowId:
      identity = QStringLiteral("rowid");
      limit = QStringLiteral(" LIMIT 1");
      break;
    case TRowIdentity::Ctid:
      identity = QStringLiteral("ctid");
      limit = QStringLiteral(" LIMIT 1");
      break;
    case TRowIdentity::DbKey:
      identity = QStringLiteral("RDB$DB_KEY");
      first = QStringLiteral("FIRST 1 ");
      break;
    case TRowIdentity::AllColumns:
    case TRowIdentity::None:
      break;
  }
  // Without a row identity, or with only float and large-object columns to compare, the row cannot
  // be located. The message then gives the table-wide reason from ReadOnlyReason when there is
  // one.
  if (identity.isEmpty() || exact.isEmpty()) {
    const QString reason = ReadOnlyReason();
    throw EStrandixError(
        !reason.isEmpty()
            ? reason
            : QStringLiteral("This row of table %1 has no value in its key (%2) and nothing else "
                             "tells it apart: it cannot be changed here.")
                  .arg(table_->TableName, keyFields_.join(QStringLiteral(", "))));
  }
  // The subquery picks one identity among the rows equal in every exact column. For a row {a: 1,
  // b: null} on a rowid engine it reads rowid = (SELECT rowid FROM T WHERE a = ? AND b IS NULL
  // LIMIT 1), with 1 bound.
  const TPart terms = Equalities(exact);
  const QString head = identity + QStringLiteral(" = (SELECT ") + first + identity +
                       QStringLiteral(" FROM ") + quotedTable_ + QStringLiteral(" WHERE ");
  where.Add(head);
  where.sql += terms.sql;
  where.preview += terms.preview;
  where.bindings = terms.bindings;
  where.Add(limit + QLatin1Char(')'));
  return where;
}

TRowStatement TRowStatements::Insert(const QList<TRowValue>& values,
                                     const QStringList& returnFields) const {
  TRowStatement s;
  QStringList columns, markers, literals;
  for (const TRowValue& v : values) {
    // A null value leaves its column out of the INSERT, with no marker and no binding. If every
    // value is null, the returned statement has empty SQL.
    if (IsNull(v.value)) continue;
    const int type = TypeOf(v.field);
    columns << dialect_.QuoteName(v.field);
    markers << Marker(type);
    literals << Literal(type, v.value);
    s.change.bindings << v.value;
  }
  if (columns.isEmpty()) return s;
  const QString head = QStringLiteral("INSERT INTO ") + quotedTable_ + QStringLiteral(" (") +
                       columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (");
  // Return fields are requested only from drivers that return changed rows. returnedFields then
  // tells the caller which columns the returned row holds.
  const QStringList returned = driver_.returnsChangedRows ? returnFields : QStringList();
  const QString tail = QLatin1Char(')') + Returning(returned);
  s.change.sql = head + markers.join(QLatin1Char(',')) + tail;
  s.preview = head + literals.join(QLatin1Char(',')) + tail;
  s.change.returnsRow = !returned.isEmpty();
  s.change.tableName = table_->TableName;
  s.returnedFields = returned;
  return s;
}

TRowStatement TRowStatements::Update(const QList<TRowValue>& changes, const QList<TRowValue>& row,
                                     const QStringList& returnFields) const {
  TRowStatement s;
  if (changes.isEmpty()) return s;
  // Condition throws for a row it cannot locate. Its bindings go after the SET bindings, because
  // its markers come after them in the SQL.
  const TPart where = Condition(row);
  TPart set;
  set.Add(QStringLiteral("UPDATE ") + quotedTable_ + QStringLiteral(" SET "));
  for (int i = 0; i < changes.size(); ++i) {
    const TRowValue& v = changes[i];
    const int type = TypeOf(v.field);
    set.Add((i > 0 ? QStringLiteral(", ") : QString()) + dialect_.QuoteName(v.field) +
            QStringLiteral(" = "));
    // A null change is written as the literal NULL in both forms and binds nothing.
    if (IsNull(v.value)) {
      set.Add(QStringLiteral("NULL"));
      continue;
    }
    set.sql += Marker(type);
    set.preview += Literal(type, v.value);
    set.bindings << v.value;
  }
  const QString returning = driver_.returnsChangedRows ? Returning(returnFields) : QString();
  s.change.sql = set.sql + where.sql + returning;
  s.preview = set.preview + where.preview + returning;
  s.change.bindings = set.bindings + where.bindings;
  s.change.returnsRow = !returning.isEmpty();
  s.change.tableName = table_->TableName;
  if (s.change.returnsRow) s.returnedFields = returnFields;
  if (driver_.countsChangedRowsOnly && !s.change.returnsRow) {
    // A row the change left as it was counts 0 here: look for it under its
    // values after the change.
    QList<TRowValue> after = row;
    // Only fields the row already holds take their changed values. For example, {id 1, name "a"}
    // changed to name "b" is looked for under name "b". With id as the key, the check reads SELECT
    // 1 FROM T WHERE id = ?, with 1 bound.
    for (TRowValue& v : after)
      if (const TRowValue* c = ValueOf(changes, v.field)) v.value = c->value;
    const TPart found = Condition(after);
    s.change.checkSql = QStringLiteral("SELECT 1 FROM ") + quotedTable_ + found.sql;
    s.change.checkBindings = found.bindings;
  }
  return s;
}

TRowStatement TRowStatements::Delete(const QList<TRowValue>& row) const {
  TRowStatement s;
  // A delete locates its row through the same condition as an update, so on an identity engine it
  // removes one row among equal ones.
  const TPart where = Condition(row);
  const QString head = QStringLiteral("DELETE FROM ") + quotedTable_;
  s.change.sql = head + where.sql;
  s.preview = head + where.preview;
  s.change.bindings = where.bindings;
  s.change.tableName = table_->TableName;
  return s;
}

TRowStatement TRowStatements::Read(const QString& field, const QList<TRowValue>& row) const {
  TypeOf(field);  // a field the table does not have is named before any SQL
  TRowStatement s;
  const TPart where = Condition(row);
  const QString head = QStringLiteral("SELECT ") + dialect_.QualifyColumn(table_, field) +
                       QStringLiteral(" FROM ") + quotedTable_;
  s.change.sql = head + where.sql;
  s.preview = head + where.preview;
  s.change.bindings = where.bindings;
  s.change.tableName = table_->TableName;
  return s;
}

}  // namespace strandix
