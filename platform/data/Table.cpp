/*
 * TTable reads one table through a SELECT of the catalogue's columns, plus one hidden last column
 * when the table has no key and the engine offers rowid, ctid or RDB$DB_KEY. CreateHandle must run
 * before any change: it sets driver_, catalogueTable_, driverInfo_, identity_ and hiddenColumns_,
 * which ConditionOf, Placeholder and the post and delete methods depend on. InternalDelete and
 * InternalPost build a WHERE clause from the row as it was read, run the statement on the table's
 * connection through RunBound, treat a missing result as a row lost to another user, and then
 * update the dataset's own copy of the row.
 */
#include "platform/data/Table.h"

#include <QSqlError>
#include <QSqlQuery>

#include "platform/data/SqlNames.h"
#include "platform/engine/Drivers.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/catalogue/FieldTypes.h"

namespace strandix {

namespace {

// This is the name used for the database in messages: the alias first, then the database name,
// then the driver.
QString DatabaseLabel(TDatabase* db) {
  if (!db->AliasName().isEmpty()) return db->AliasName();
  if (!db->DatabaseName().isEmpty()) return db->DatabaseName();
  return db->DriverName();
}

// A null of the column's own type, so that the bound parameter still has a type.
QVariant NullOf(const TCursorColumn& c) { return QVariant(QMetaType(c.type)); }

}  // namespace

TTable::TTable(QObject* owner) : TDBDataSet(owner) {}

// Changes run on the table's own connection also while its rows still
// stream: an engine whose streaming would block the connection streams on a
// connection of its own (TDriverInfo::cursorsOnOwnConnection).
TTable::~TTable() { ReleaseCursor(); }

void TTable::SetTableName(const QString& name) {
  CheckInactive();
  tableName_ = name;
}

QString TTable::DisplayName() const {
  if (!objectName().isEmpty()) return objectName();
  return tableName_.isEmpty() ? QStringLiteral("Table") : tableName_;
}

QString TTable::Quote(const QString& name) const { return QuoteSqlName(driver_, name); }

void TTable::ReadCatalogue(TDatabase* db) {
  if (std::optional<TCatalogueTable> t = db->ReadCatalogueTable(tableName_)) {
    catalogueTable_ = std::move(*t);
    return;
  }
  throw EDatabaseError(
      QStringLiteral("Table '%1' not found in database %2").arg(tableName_, DatabaseLabel(db)));
}

std::unique_ptr<TCursor> TTable::CreateHandle() {
  if (tableName_.isEmpty())
    throw EDatabaseError(QStringLiteral("%1: Missing TableName property").arg(DisplayName()));
  TDatabase* db = Database();
  // driver_ holds the upper-cased dialect name; QuoteSqlName compares it with "MYSQL".
  driver_ = db->DialectName().toUpper();
  ReadCatalogue(db);  // raises for a driver name the driver table does not know
  driverInfo_ = db->Driver();

  // A primary or unique key always wins; only a table without one falls back to the engine's row
  // identity.
  if (!catalogueTable_.keyFields.isEmpty()) {
    identity_ = TIdentity::Key;
  } else {
    switch (driverInfo_->rowIdentity) {
      case TRowIdentity::RowId:
        identity_ = TIdentity::RowId;
        break;
      case TRowIdentity::Ctid:
        identity_ = TIdentity::Ctid;
        break;
      case TRowIdentity::DbKey:
        identity_ = TIdentity::DbKey;
        break;
      case TRowIdentity::AllColumns:
        identity_ = TIdentity::AllColumnsLimit;
        break;
      case TRowIdentity::None:
        identity_ = TIdentity::ReadOnly;
        break;
    }
  }

  const QString table = QuoteSqlTable(driver_, catalogueTable_);
  QStringList columns;
  for (const TCatalogueField& f : catalogueTable_.fields) columns << Quote(f.name);
  // The three identity kinds add one column as the last in the row, and ConditionOf reads it from
  // row.last(). Every other kind sets hiddenColumns_ back to 0.
  hiddenColumns_ = 1;
  switch (identity_) {
    case TIdentity::RowId:
      columns << QStringLiteral("rowid");
      break;
    case TIdentity::Ctid:
      columns << QStringLiteral("ctid");
      break;
    case TIdentity::DbKey:
      // RDB$DB_KEY is 8 raw bytes that QIBASE turns into lossy text; read it
      // as the text of a UUID and turn it back in the conditions.
      columns << table + QStringLiteral(".RDB$DB_KEY");
      // Appending 8 zero bytes makes the 16 bytes UUID_TO_CHAR takes. ConditionOf reverses this
      // with CHAR_TO_UUID and keeps the first 8 bytes.
      columns.last() =
          QStringLiteral("UUID_TO_CHAR(%1 || X'0000000000000000')").arg(columns.last());
      break;
    default:
      hiddenColumns_ = 0;
      break;
  }
  const QString sql =
      QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), table);
  return db->OpenCursor(sql, QStringLiteral("Opening %1").arg(tableName_));
}

void TTable::OpenCursor() {
  TDBDataSet::OpenCursor();
  // Only columns that are both opened and in the catalogue get a size and a required flag; the
  // hidden identity column lies past the catalogue fields.
  for (int i = 0; i < FieldCount() && i < catalogueTable_.fields.size(); ++i) {
    Fields(i)->SetSize(catalogueTable_.fields[i].width);
    Fields(i)->SetRequired(catalogueTable_.fields[i].required);
  }
}

quint8 TTable::FieldTypeOf(int column, const TCursorColumn& c) const {
  // The hidden identity column has an index at or past the catalogue fields, so it takes the type
  // the base class gives it.
  if (column < catalogueTable_.fields.size()) return catalogueTable_.fields[column].typeCode;
  return TDBDataSet::FieldTypeOf(column, c);
}

int TTable::ColumnOf(const QString& fieldName) const {
  // The key's own spelling first: two columns may differ in case only.
  for (int i = 0; i < catalogueTable_.fields.size(); ++i)
    if (catalogueTable_.fields[i].name == fieldName) return i;
  // If no exact match is found, a match that ignores case is taken next; failing both, this
  // throws.
  for (int i = 0; i < catalogueTable_.fields.size(); ++i)
    if (catalogueTable_.fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0) return i;
  throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(DisplayName(), fieldName));
}

QString TTable::Placeholder(int column, const QVariant& value) const {
  // QIBASE binds text to a time or timestamp parameter through QDateTime,
  // which keeps milliseconds; Firebird stores tenths of them. Bound as text,
  // Firebird reads the value itself.
  if (driverInfo_->timesBoundAsText && value.metaType().id() == QMetaType::QString &&
      column < catalogueTable_.fields.size()) {
    // The CAST is used only when the engine sets timesBoundAsText, the value is text, and the
    // column is a date, time or timestamp.
    const quint8 type = catalogueTable_.fields[column].typeCode;
    if (type == ftDate || type == ftTime || type == ftDateTime)
      return QStringLiteral("CAST(? AS VARCHAR(40))");
  }
  return QStringLiteral("?");
}

TTable::TRowCondition TTable::ConditionOf(const QVector<QVariant>& row) const {
  TRowCondition c;
  // When there is a hidden column, its last value is the row identity.
  const QVariant identity = hiddenColumns_ ? row.last() : QVariant();
  auto columnsEqual = [&](const QList<int>& indexes) {
    QStringList terms;
    for (int i : indexes) {
      const QString name = Quote(catalogueTable_.fields[i].name);
      const QVariant& v = row[i];
      // A NULL is matched with IS NULL, since "= NULL" matches nothing. It adds no binding, so
      // bindings stay in the same order as the ? markers.
      if (!v.isValid() || v.isNull()) {
        terms << name + QStringLiteral(" IS NULL");
      } else {
        terms << name + QStringLiteral(" = ") + Placeholder(i, v);
        c.bindings << v;
      }
    }
    return terms.join(QStringLiteral(" AND "));
  };
  switch (identity_) {
    case TIdentity::Key: {
      QList<int> indexes;
      // Key names are mapped to column indexes; a key name with no column throws.
      for (const QString& k : catalogueTable_.keyFields) indexes << ColumnOf(k);
      c.sql = QStringLiteral(" WHERE ") + columnsEqual(indexes);
      break;
    }
    case TIdentity::RowId:
      c.sql = QStringLiteral(" WHERE rowid = ?");
      c.bindings << identity;
      break;
    case TIdentity::Ctid:
      c.sql = QStringLiteral(" WHERE ctid = CAST(? AS tid)");
      c.bindings << identity;
      break;
    case TIdentity::DbKey:
      c.sql = QStringLiteral(
          " WHERE RDB$DB_KEY = CAST(SUBSTRING(CHAR_TO_UUID(?) FROM 1 FOR 8) AS CHAR(8) "
          "CHARACTER SET OCTETS)");
      // Surrounding whitespace is removed before CHAR_TO_UUID reads the text.
      c.bindings << identity.toString().trimmed();
      break;
    case TIdentity::AllColumnsLimit: {
      // No key and no row identity: every column but the inexact floats
      // takes part, and the limit makes sure that one of several identical
      // rows is all that changes.
      QList<int> indexes;
      for (int i = 0; i < catalogueTable_.fields.size(); ++i)
        if (catalogueTable_.fields[i].typeCode != ftFloat) indexes << i;
      // A table whose columns are all floats has nothing exact to match on, so its rows cannot be
      // changed.
      if (indexes.isEmpty())
        throw EDatabaseError(QStringLiteral("Table %1 has no key and no exact column to find a "
                                            "row by")
                                 .arg(catalogueTable_.name));
      c.sql = QStringLiteral(" WHERE ") + columnsEqual(indexes) + QStringLiteral(" LIMIT 1");
      break;
    }
    case TIdentity::ReadOnly:
      throw EDatabaseError(QStringLiteral("Table %1 has no primary or unique key, and %2 has no "
                                          "row identity to tell its rows apart: its rows can be "
                                          "read but not changed")
                               .arg(catalogueTable_.name, driverInfo_->engineLabel));
  }
  return c;
}

namespace {

QSqlQuery RunBound(TDatabase* db, QSqlDatabase connection, const QString& sql,
                   const QVariantList& bindings, const QString& what) {
  QSqlQuery q(connection);
  if (!ExecBound(q, sql, bindings, db->Driver()))
    throw EDBEngineError(QStringLiteral("%1 of database %2 failed: %3")
                             .arg(what, DatabaseLabel(db), q.lastError().text()),
                         q.lastError().databaseText());
  return q;
}

}  // namespace

void TTable::InternalDelete() {
  TDatabase* db = Database();
  // The condition comes from the row as it was read, so a row that another user changed or deleted
  // matches nothing.
  const TRowCondition cond = ConditionOf(RowAt(CurrentIndex()));
  const QString sql =
      QStringLiteral("DELETE FROM ") + QuoteSqlTable(driver_, catalogueTable_) + cond.sql;
  QSqlQuery q = RunBound(db, db->Connection(), sql, cond.bindings,
                         QStringLiteral("Deleting a row of table %1").arg(catalogueTable_.name));
  // Zero affected rows means the row was not found, and the cached row is then left in place.
  if (q.numRowsAffected() == 0)
    throw EDatabaseError(QStringLiteral("Record not found or changed by another user (table %1)")
                             .arg(catalogueTable_.name));
  RemoveCurrentRow();
}

void TTable::InternalPost() {
  const QVector<bool>& modified = ModifiedFields();
  const QVector<QVariant>& values = EditBuffer();
  QStringList sets;
  QVariantList bindings;
  for (int i = 0; i < FieldCount(); ++i) {
    // Only modified fields enter SET. The SET bindings come before the condition's bindings,
    // matching the order of the ? markers in the statement.
    if (!modified[i]) continue;
    const QVariant& v = values[i];
    sets << Quote(Fields(i)->FieldName()) + QStringLiteral(" = ") + Placeholder(i, v);
    bindings << ((!v.isValid() || v.isNull()) ? NullOf(Columns()[i]) : v);
  }
  // If nothing was modified, no statement runs and the row is left unchanged.
  if (sets.isEmpty()) return;
  TDatabase* db = Database();
  // The condition is built from the values before the edit, so a row whose key fields were edited
  // is still found by its old key.
  const QVector<QVariant> before = RowAt(CurrentIndex());
  const TRowCondition cond = ConditionOf(before);
  QString sql = QStringLiteral("UPDATE ") + QuoteSqlTable(driver_, catalogueTable_) +
                QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) + cond.sql;
  // An updated PostgreSQL row moves: its new ctid identifies it from now on.
  if (identity_ == TIdentity::Ctid) sql += QStringLiteral(" RETURNING ctid");
  QSqlQuery q = RunBound(db, db->Connection(), sql, bindings + cond.bindings,
                         QStringLiteral("Updating a row of table %1").arg(catalogueTable_.name));
  QVector<QVariant> after = values;
  // With ctid, the RETURNING row carries the row's new ctid, which is stored as the row's last
  // value. No returned row means no row matched.
  if (identity_ == TIdentity::Ctid) {
    if (!q.next())
      throw EDatabaseError(QStringLiteral("Record not found or changed by another user (table %1)")
                               .arg(catalogueTable_.name));
    after.last() = q.value(0);
  } else if (!driverInfo_->countsChangedRowsOnly && q.numRowsAffected() == 0) {
    throw EDatabaseError(QStringLiteral("Record not found or changed by another user (table %1)")
                             .arg(catalogueTable_.name));
  }
  // The dataset's copy of the row takes the posted values, and the new ctid where one was
  // returned.
  ReplaceCurrentRow(after);
}

}  // namespace strandix
