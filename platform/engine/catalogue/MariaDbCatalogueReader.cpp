// MariaDB: information_schema of the alias's database (DATABASE()). Lengths
// in COLUMNS are characters. STATISTICS has no index number to order by, so
// its rows are taken in the order the server produces them (table by table,
// index by index: primary first, then unique) and grouped here.
#include <QMap>
#include <QSqlQuery>

#include "platform/engine/catalogue/CatalogueQuery.h"
#include "platform/engine/catalogue/CatalogueReaders.h"
#include "platform/engine/catalogue/FieldTypes.h"

namespace strandix {

namespace {

// A MariaDB column's field type code and display width, as fieldType returns them to readFields.
struct TMyType {
  quint8 code;
  quint16 width;
};

// Chooses the field type by DATA_TYPE, using COLUMN_TYPE only to tell booleans from tinyint and
// bit columns, charLength for string widths and precision for decimal widths. For example,
// "tinyint" with COLUMN_TYPE "tinyint(1) unsigned" gives ftBoolean, while "tinyint(4)" gives
// ftSmallint.
TMyType fieldType(const QString& dataType, const QString& columnType, qint64 charLength,
                  int precision, bool autoIncrement) {
  // DATA_TYPE is lowered so the names below match whatever case the server reports.
  const QString t = dataType.toLower();
  auto is = [&](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (t == QLatin1String(n)) return true;
    return false;
  };
  // The length is capped at 65535 so that a very large length, such as 4294967295, still fits an
  // int. A null length, as non-string columns have, reads as 0.
  const int length = int(qMin<qint64>(charLength, 65535));
  // Auto-increment is tested before any other type, so an auto-increment tinyint(1) becomes
  // ftAutoInc rather than a boolean. bigint passes 20 to DisplayWidth, and every other integer
  // passes 11.
  if (autoIncrement && is({"tinyint", "smallint", "mediumint", "int", "integer", "bigint"}))
    return {ftAutoInc, DisplayWidth(ftAutoInc, t == QLatin1String("bigint") ? 20 : 11)};
  // The prefix test also counts "tinyint(1) unsigned" as a boolean.
  if (t == QLatin1String("tinyint"))
    return columnType.toLower().startsWith(QLatin1String("tinyint(1)"))
               ? TMyType{ftBoolean, DisplayWidth(ftBoolean)}
               : TMyType{ftSmallint, DisplayWidth(ftSmallint)};
  // YEAR columns are held as small integers.
  if (is({"smallint", "year"})) return {ftSmallint, DisplayWidth(ftSmallint)};
  if (is({"mediumint", "int", "integer"})) return {ftInteger, DisplayWidth(ftInteger)};
  if (t == QLatin1String("bigint")) return {ftLargeint, DisplayWidth(ftLargeint)};
  if (is({"float", "double", "real"})) return {ftFloat, DisplayWidth(ftFloat)};
  if (is({"decimal", "numeric"})) return {ftBCD, DisplayWidth(ftBCD, 0, precision)};
  if (t == QLatin1String("date")) return {ftDate, DisplayWidth(ftDate)};
  if (t == QLatin1String("time")) return {ftTime, DisplayWidth(ftTime)};
  if (is({"datetime", "timestamp"})) return {ftDateTime, DisplayWidth(ftDateTime)};
  // Only exactly bit(1) is a boolean; any wider bit column is held as a large integer.
  if (t == QLatin1String("bit"))
    return columnType.toLower() == QLatin1String("bit(1)")
               ? TMyType{ftBoolean, DisplayWidth(ftBoolean)}
               : TMyType{ftLargeint, DisplayWidth(ftLargeint)};
  // These types become strings whose width is the capped CHARACTER_MAXIMUM_LENGTH.
  if (is({"char", "varchar", "enum", "set", "uuid", "inet4", "inet6"}))
    return {ftString, DisplayWidth(ftString, length)};
  if (is({"tinytext", "text", "mediumtext", "longtext", "json"}))
    return {ftMemo, DisplayWidth(ftMemo)};
  if (is({"binary", "varbinary", "tinyblob", "blob", "mediumblob", "longblob"}))
    return {ftBlob, DisplayWidth(ftBlob)};
  // Spatial types and anything newer: large objects to this program.
  return {ftBlob, DisplayWidth(ftBlob)};
}

// One table by its exact name: the plain comparison lets the server open
// that table alone, the binary one keeps a twin differing in case out.
const QString kOneTable = QStringLiteral(" AND TABLE_NAME = ? AND BINARY TABLE_NAME = ?");

// Each reader method runs one information_schema query over the whole database. The filter's
// condition adds kOneTable to limit the query to one table, and the filter's bound values fill its
// placeholders. queriesRun_ receives the count of queries run.
class TMariaDbCatalogueReader : public TSetBasedCatalogueReader {
 protected:
  // Only base tables are listed, so views never become tables; binary ordering sorts names
  // bytewise, case included.
  QList<TCatalogueTable> readTables(QSqlDatabase& db, const TTableFilter& filter) override {
    QStringList names;
    QSqlQuery q = RunCatalogueQuery(
        db,
        QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES"
                       " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE = 'BASE TABLE'") +
            filter.condition(kOneTable) + QStringLiteral(" ORDER BY BINARY TABLE_NAME"),
        queriesRun_, filter.bound(2));
    while (q.next()) names << q.value(0).toString();
    return EmptyTables(names);
  }

  void readFields(QSqlDatabase& db, const TTableLookup& tables,
                  const TTableFilter& filter) override {
    QSqlQuery q = RunCatalogueQuery(
        db,
        QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, DATA_TYPE, COLUMN_TYPE, IS_NULLABLE,"
                       " CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, EXTRA"
                       " FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE()") +
            filter.condition(kOneTable) +
            QStringLiteral(" ORDER BY BINARY TABLE_NAME, ORDINAL_POSITION"),
        queriesRun_, filter.bound(2));
    // Rows arrive table by table in ORDINAL_POSITION order, so each table's fields are appended in
    // declaration order.
    while (q.next()) {
      TCatalogueTable* t = tables.find(q.value(0).toString());
      if (!t) continue;  // a view's columns
      // An EXTRA value containing auto_increment marks the column as auto-increment; an
      // IS_NULLABLE of "NO" makes the field required.
      const TMyType type = fieldType(
          q.value(2).toString(), q.value(3).toString(), q.value(5).toLongLong(), q.value(6).toInt(),
          q.value(7).toString().contains(QLatin1String("auto_increment"), Qt::CaseInsensitive));
      t->fields.append({q.value(1).toString(), type.code,
                        q.value(4).toString() == QLatin1String("NO"), type.width});
    }
  }

  // Only unique indexes are read (NON_UNIQUE = 0), and there is no ORDER BY, so grouping relies on
  // the server's row order.
  void readKeys(QSqlDatabase& db, const TTableLookup& tables, const TTableFilter& filter) override {
    QSqlQuery q =
        RunCatalogueQuery(db,
                          QStringLiteral("SELECT TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX, COLUMN_NAME"
                                         " FROM information_schema.STATISTICS"
                                         " WHERE TABLE_SCHEMA = DATABASE() AND NON_UNIQUE = 0") +
                              filter.condition(kOneTable),
                          queriesRun_, filter.bound(2));
    // table -> (index in server order -> fields by position); PRIMARY wins.
    QHash<QString, QList<QPair<QString, QMap<int, QString>>>> indexes;
    while (q.next()) {
      auto& list = indexes[q.value(0).toString()];
      const QString index = q.value(1).toString();
      // A new index entry starts whenever INDEX_NAME differs from the table's previous row. Keying
      // by SEQ_IN_INDEX keeps fields in index order: rows (t, PRIMARY, 2, b) then (t, PRIMARY, 1,
      // a) give [a, b].
      if (list.isEmpty() || list.last().first != index) list.append({index, {}});
      list.last().second.insert(q.value(2).toInt(), q.value(3).toString());
    }
    for (auto it = indexes.cbegin(); it != indexes.cend(); ++it) {
      TCatalogueTable* t = tables.find(it.key());
      if (!t || it->isEmpty()) continue;
      // The first unique index in server order is the fallback key; any index named PRIMARY
      // replaces it.
      const auto* chosen = &it->first();
      for (const auto& index : *it)
        if (index.first == QLatin1String("PRIMARY")) chosen = &index;
      t->keyFields = chosen->second.values();
    }
  }

  // Only references into the same database are read. Ordering by constraint then position hands
  // AppendForeignKeys each constraint's column pairs together and in sequence.
  void readForeignKeys(QSqlDatabase& db, const TTableLookup& tables,
                       const TTableFilter& filter) override {
    QSqlQuery q = RunCatalogueQuery(
        db,
        QStringLiteral("SELECT TABLE_NAME, CONSTRAINT_NAME, REFERENCED_TABLE_NAME, COLUMN_NAME,"
                       " REFERENCED_COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE"
                       " WHERE TABLE_SCHEMA = DATABASE() AND REFERENCED_TABLE_SCHEMA = DATABASE()"
                       " AND REFERENCED_TABLE_NAME IS NOT NULL") +
            filter.condition(kOneTable) +
            QStringLiteral(" ORDER BY BINARY TABLE_NAME, CONSTRAINT_NAME, ORDINAL_POSITION"),
        queriesRun_, filter.bound(2));
    AppendForeignKeys(q, tables);
  }
};

}  // namespace

std::unique_ptr<ICatalogueReader> MakeMariaDbCatalogueReader() {
  return std::make_unique<TMariaDbCatalogueReader>();
}

}  // namespace strandix
