// Firebird: the RDB$ system tables. Names are padded with blanks to the
// column's length; only the padding is trimmed, since a quoted name may
// begin with a blank of its own. Widths come from RDB$CHARACTER_LENGTH, as
// RDB$FIELD_LENGTH counts bytes; NUMERIC/DECIMAL are stored as integer types
// with a sub-type or a negative scale.
#include <QSqlQuery>

#include "platform/engine/catalogue/CatalogueQuery.h"
#include "platform/engine/catalogue/CatalogueReaders.h"
#include "platform/engine/catalogue/FieldTypes.h"

namespace strandix {

namespace {

// Keeps relations whose system flag is 0 or null, and leaves out views, which carry view BLR.
const QString kUserRelation =
    QStringLiteral("COALESCE(r.RDB$SYSTEM_FLAG, 0) = 0 AND r.RDB$VIEW_BLR IS NULL");

// One relation by its name. Names are CHAR columns, compared with their
// padding ignored; the bound text gets room for any name.
QString OneTable(const char* alias) {
  // alias names the query's relation whose name is compared: r for tables, rc for constraints. The
  // one placeholder matches the single value of filter.bound().
  return QStringLiteral(" AND %1.RDB$RELATION_NAME = CAST(? AS VARCHAR(1024))")
      .arg(QLatin1String(alias));
}

// A catalogue type code with the display width a column of it gets.
struct TFbType {
  quint8 code;
  quint16 width;
};

// The RDB$FIELD_TYPE values this reader maps; any other value is shown as text.
enum TFbFieldType {
  fbSmallint = 7,
  fbInteger = 8,
  fbFloat = 10,
  fbDate = 12,
  fbTime = 13,
  fbChar = 14,
  fbInt64 = 16,
  fbBoolean = 23,
  fbDouble = 27,
  fbTimestamp = 35,
  fbVarchar = 37,
  fbCString = 40,
  fbBlob = 261
};

// Integer storage with sub-type 1 or 2 or a negative scale holds an exact number. NUMERIC(9,2),
// kept as INTEGER with scale -2 and precision 9, becomes ftBCD of width 9+2=11. Precision 0 gives
// width 32.
TFbType fieldType(int type, int subType, int scale, int precision, int charLength, bool identity) {
  const bool exact = (type == fbSmallint || type == fbInteger || type == fbInt64) &&
                     (subType == 1 || subType == 2 || scale < 0);
  if (exact) return {ftBCD, DisplayWidth(ftBCD, 0, precision)};
  switch (type) {
    case fbSmallint:
      // An identity column becomes ftAutoInc but keeps the width of its integer type: 6, 11 or 20.
      return {identity ? ftAutoInc : ftSmallint, 6};
    case fbInteger:
      return {identity ? ftAutoInc : ftInteger, 11};
    case fbInt64:
      return {identity ? ftAutoInc : ftLargeint, 20};
    case fbFloat:
    // Single and double precision both become ftFloat, 24 characters wide.
    case fbDouble:
      return {ftFloat, DisplayWidth(ftFloat)};
    case fbDate:
      return {ftDate, DisplayWidth(ftDate)};
    case fbTime:
      return {ftTime, DisplayWidth(ftTime)};
    case fbTimestamp:
      return {ftDateTime, DisplayWidth(ftDateTime)};
    case fbBoolean:
      return {ftBoolean, DisplayWidth(ftBoolean)};
    case fbChar:
    case fbVarchar:
    case fbCString:
      // The width is the character count, not the byte length; a count of 0 gives the unbounded
      // text width of 255.
      return {ftString, DisplayWidth(ftString, charLength)};
    case fbBlob:
      // Blob sub-type 1 is text and becomes a memo; every other sub-type becomes a binary blob.
      // Both are 10 wide, for the marker shown.
      return subType == 1 ? TFbType{ftMemo, DisplayWidth(ftMemo)}
                          : TFbType{ftBlob, DisplayWidth(ftBlob)};
    default:
      // An unmapped type is shown as text of width 255.
      return {ftString, DisplayWidth(ftString)};
  }
}

class TFirebirdCatalogueReader : public TSetBasedCatalogueReader {
 protected:
  QList<TCatalogueTable> readTables(QSqlDatabase& db, const TTableFilter& filter) override {
    QStringList names;
    // TRIM TRAILING removes only the padding, so a name's leading blank survives.
    QSqlQuery q = RunCatalogueQuery(
        db,
        QStringLiteral(
            "SELECT TRIM(TRAILING FROM r.RDB$RELATION_NAME) FROM RDB$RELATIONS r WHERE ") +
            kUserRelation + filter.condition(OneTable("r")) +
            QStringLiteral(" ORDER BY r.RDB$RELATION_NAME"),
        queriesRun_, filter.bound());
    while (q.next()) names << q.value(0).toString();
    // The passes below fill in fields, keys and references by these names.
    return EmptyTables(names);
  }

  void readFields(QSqlDatabase& db, const TTableLookup& tables,
                  const TTableFilter& filter) override {
    QSqlQuery q = RunCatalogueQuery(
        db,
        QStringLiteral(
            "SELECT TRIM(TRAILING FROM rf.RDB$RELATION_NAME), TRIM(TRAILING FROM "
            "rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE,"
            " COALESCE(f.RDB$FIELD_SUB_TYPE, 0), COALESCE(f.RDB$FIELD_SCALE, 0),"
            " COALESCE(f.RDB$FIELD_PRECISION, 0), COALESCE(f.RDB$CHARACTER_LENGTH, 0),"
            " COALESCE(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0), rf.RDB$IDENTITY_TYPE"
            " FROM RDB$RELATION_FIELDS rf"
            " JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
            " JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME WHERE ") +
            kUserRelation + filter.condition(OneTable("r")) +
            QStringLiteral(" ORDER BY rf.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION"),
        queriesRun_, filter.bound());
    while (q.next()) {
      // Fields of relations not read by readTables are skipped.
      TCatalogueTable* t = tables.find(q.value(0).toString());
      if (!t) continue;
      // A non-null RDB$IDENTITY_TYPE marks an identity column.
      const TFbType type = fieldType(q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                                     q.value(5).toInt(), q.value(6).toInt(), !q.value(8).isNull());
      // The relation field's null flag comes first and the domain's second; only a flag of 1 makes
      // the field required.
      t->fields.append({q.value(1).toString(), type.code, q.value(7).toInt() == 1, type.width});
    }
  }

  // Primary key, else the first unique index by index id (creation order).
  void readKeys(QSqlDatabase& db, const TTableLookup& tables, const TTableFilter& filter) override {
    // kind is 0 for the primary key and 1 for other unique indexes, so with the ORDER BY each
    // table's first group is its primary key, else its oldest unique index.
    QSqlQuery q = RunCatalogueQuery(
        db,
        QStringLiteral(
            "SELECT TRIM(TRAILING FROM i.RDB$RELATION_NAME),"
            " CASE WHEN pk.RDB$CONSTRAINT_NAME IS NULL THEN 1 ELSE 0 END AS kind,"
            " TRIM(TRAILING FROM i.RDB$INDEX_NAME), TRIM(TRAILING FROM s.RDB$FIELD_NAME)"
            " FROM RDB$INDICES i"
            " JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = i.RDB$INDEX_NAME"
            " JOIN RDB$RELATIONS r ON r.RDB$RELATION_NAME = i.RDB$RELATION_NAME"
            " LEFT JOIN RDB$RELATION_CONSTRAINTS pk ON pk.RDB$INDEX_NAME = i.RDB$INDEX_NAME"
            "  AND pk.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"
            " WHERE i.RDB$UNIQUE_FLAG = 1 AND COALESCE(i.RDB$INDEX_INACTIVE, 0) = 0"
            " AND i.RDB$EXPRESSION_BLR IS NULL AND ") +
            kUserRelation + filter.condition(OneTable("r")) +
            QStringLiteral(
                " ORDER BY i.RDB$RELATION_NAME, 2, i.RDB$INDEX_ID, s.RDB$FIELD_POSITION"),
        queriesRun_, filter.bound());
    QString table, index;
    QStringList fields;
    // Hands the finished group to its table, but only if that table has no key yet. With a primary
    // key on ID and a unique index on CODE, keyFields stays [ID].
    auto take = [&] {
      // Before the first row no group exists, so nothing is taken.
      TCatalogueTable* t = table.isEmpty() ? nullptr : tables.find(table);
      if (t && t->keyFields.isEmpty()) t->keyFields = fields;
    };
    while (q.next()) {
      // A new group starts where either the table or the index name changes.
      if (q.value(0).toString() != table || q.value(2).toString() != index) {
        take();
        table = q.value(0).toString();
        index = q.value(2).toString();
        fields.clear();
      }
      fields << q.value(3).toString();
    }
    // The last group has no later row to close it, so it is taken here.
    take();
  }

  // Both indexes' segments paired on equal positions, in the order the
  // foreign keys were made (their index ids).
  void readForeignKeys(QSqlDatabase& db, const TTableLookup& tables,
                       const TTableFilter& filter) override {
    // No user-relation condition here: constraints are found by the dependent table's name, and
    // rows for tables outside the lookup are dropped later.
    QSqlQuery q = RunCatalogueQuery(
        db,
        QStringLiteral(
            "SELECT TRIM(TRAILING FROM rc.RDB$RELATION_NAME), TRIM(TRAILING FROM "
            "rc.RDB$CONSTRAINT_NAME),"
            " TRIM(TRAILING FROM mc.RDB$RELATION_NAME), TRIM(TRAILING FROM ds.RDB$FIELD_NAME), "
            "TRIM(TRAILING FROM ms.RDB$FIELD_NAME)"
            " FROM RDB$RELATION_CONSTRAINTS rc"
            " JOIN RDB$REF_CONSTRAINTS ref ON ref.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME"
            " JOIN RDB$RELATION_CONSTRAINTS mc ON mc.RDB$CONSTRAINT_NAME = ref.RDB$CONST_NAME_UQ"
            " JOIN RDB$INDICES di ON di.RDB$INDEX_NAME = rc.RDB$INDEX_NAME"
            " JOIN RDB$INDEX_SEGMENTS ds ON ds.RDB$INDEX_NAME = rc.RDB$INDEX_NAME"
            " JOIN RDB$INDEX_SEGMENTS ms ON ms.RDB$INDEX_NAME = mc.RDB$INDEX_NAME"
            "  AND ms.RDB$FIELD_POSITION = ds.RDB$FIELD_POSITION"
            " WHERE rc.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'") +
            filter.condition(OneTable("rc")) +
            QStringLiteral(
                " ORDER BY rc.RDB$RELATION_NAME, di.RDB$INDEX_ID, ds.RDB$FIELD_POSITION"),
        queriesRun_, filter.bound());
    // Rows are ordered by dependent table, then index id, then position, so each constraint's rows
    // come together, as AppendForeignKeys needs.
    AppendForeignKeys(q, tables);
  }
};

}  // namespace

// Each call returns a new reader with its own query counter.
std::unique_ptr<ICatalogueReader> MakeFirebirdCatalogueReader() {
  return std::make_unique<TFirebirdCatalogueReader>();
}

}  // namespace strandix
