// PostgreSQL: pg_catalog, exact where information_schema pairs multi-column
// keys wrongly. Tables are ordinary tables and partitioned parents of every
// schema the user may use; those of the first schema of the search path go
// by their bare name, the others as schema.table with the schema part kept
// apart (either part may hold full stops of its own).
#include <QHash>
#include <QSqlQuery>
#include <algorithm>

#include "platform/engine/catalogue/CatalogueQuery.h"
#include "platform/engine/catalogue/CatalogueReaders.h"
#include "platform/engine/catalogue/FieldTypes.h"

namespace strandix {

namespace {

// Every table a user may read, with the name it is listed under.
const QString kListed = QStringLiteral(
    "CASE WHEN n.nspname = current_schema() THEN c.relname::text"
    " ELSE n.nspname || '.' || c.relname END");
const QString kTableRows =
    QStringLiteral(
        " SELECT c.oid, %1 AS listed,"
        "  n.nspname IS DISTINCT FROM current_schema() AS other,"
        "  CASE WHEN n.nspname = current_schema() THEN NULL ELSE n.nspname::text END AS schema"
        " FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
        " WHERE c.relkind IN ('r', 'p') AND NOT c.relispartition"
        "  AND n.nspname !~ '^pg_' AND n.nspname <> 'information_schema'"
        "  AND has_schema_privilege(n.oid, 'USAGE')")
        .arg(kListed);

// "WITH tabs AS (...) ": the tables a statement is about, all of them or the
// one listed under the bound name. With masters, the tables a reference may
// point at are "every": tabs itself when that is all of them.
QString Tables(const TTableFilter& filter, bool masters = false) {
  QString with = QStringLiteral("WITH tabs AS (") + kTableRows +
                 filter.condition(QStringLiteral(" AND ") + kListed + QStringLiteral(" = ?")) +
                 QStringLiteral(")");
  if (masters && filter.one)
    with += QStringLiteral(", every AS (") + kTableRows + QStringLiteral(")");
  return with + QLatin1Char(' ');
}

QString Masters(const TTableFilter& filter) {
  return filter.one ? QStringLiteral("every") : QStringLiteral("tabs");
}

const QString kTableOrder = QStringLiteral("t.other, t.listed COLLATE \"C\"");

struct TPgType {
  quint8 code;
  quint16 width;
};

TPgType fieldType(const QString& name, char kind, int typmod, bool autoIncrement) {
  if (name == QLatin1String("int2")) return {autoIncrement ? ftAutoInc : ftSmallint, 6};
  if (name == QLatin1String("int4")) return {autoIncrement ? ftAutoInc : ftInteger, 11};
  if (name == QLatin1String("int8")) return {autoIncrement ? ftAutoInc : ftLargeint, 20};
  if (name == QLatin1String("float4") || name == QLatin1String("float8"))
    return {ftFloat, DisplayWidth(ftFloat)};
  if (name == QLatin1String("numeric"))
    return {ftBCD, DisplayWidth(ftBCD, 0, typmod >= 4 ? ((typmod - 4) >> 16) & 0xffff : 0)};
  if (name == QLatin1String("money")) return {ftCurrency, DisplayWidth(ftCurrency)};
  if (name == QLatin1String("bool")) return {ftBoolean, DisplayWidth(ftBoolean)};
  if (name == QLatin1String("date")) return {ftDate, DisplayWidth(ftDate)};
  if (name == QLatin1String("time") || name == QLatin1String("timetz"))
    return {ftTime, DisplayWidth(ftTime)};
  if (name == QLatin1String("timestamp") || name == QLatin1String("timestamptz"))
    return {ftDateTime, DisplayWidth(ftDateTime)};
  if (name == QLatin1String("bpchar") || name == QLatin1String("varchar"))
    return {ftString, DisplayWidth(ftString, typmod >= 4 ? typmod - 4 : 0)};
  if (name == QLatin1String("char")) return {ftString, 1};
  if (name == QLatin1String("name")) return {ftString, 63};
  if (name == QLatin1String("uuid")) return {ftString, 36};
  if (name == QLatin1String("bytea")) return {ftBlob, DisplayWidth(ftBlob)};
  if (name == QLatin1String("json") || name == QLatin1String("jsonb") ||
      name == QLatin1String("xml"))
    return {ftMemo, DisplayWidth(ftMemo)};
  if (kind == 'e') return {ftString, 63};  // enum labels are names
  // text and everything else (intervals, arrays, addresses...) are read and
  // written as text.
  return {ftString, DisplayWidth(ftString)};
}

class TPostgresCatalogueReader : public TSetBasedCatalogueReader {
 protected:
  QList<TCatalogueTable> readTables(QSqlDatabase& db, const TTableFilter& filter) override {
    QList<TCatalogueTable> tables;
    listedByOid_.clear();
    QSqlQuery q = RunCatalogueQuery(
        db,
        Tables(filter) + QStringLiteral("SELECT t.listed, t.schema, t.oid FROM tabs t ORDER BY ") +
            kTableOrder,
        queriesRun_, filter.bound());
    while (q.next()) {
      tables.append({q.value(0).toString(), {}, {}, {}, {}});
      tables.last().schema = q.value(1).toString();
      listedByOid_.insert(q.value(2).toLongLong(), tables.last().name);
    }
    return tables;
  }

  // The columns come by their table's oid and unsorted: a sort of every
  // column of every table by the table's name costs the server more than
  // the rest of the statement. Each table's columns are put in their order
  // here.
  void readFields(QSqlDatabase& db, const TTableLookup& tables,
                  const TTableFilter& filter) override {
    QSqlQuery q = RunCatalogueQuery(
        db,
        Tables(filter) +
            QStringLiteral(
                "SELECT t.oid, a.attnum, a.attname, COALESCE(bt.typname, ty.typname),"
                " COALESCE(bt.typtype, ty.typtype),"
                " CASE WHEN bt.oid IS NULL THEN a.atttypmod ELSE ty.typtypmod END,"
                " a.attnotnull,"
                " a.attidentity <> '' OR COALESCE(pg_get_expr(d.adbin, d.adrelid) LIKE "
                "'nextval(%', false)"
                " FROM tabs t"
                " JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum > 0 AND NOT "
                "a.attisdropped"
                " JOIN pg_type ty ON ty.oid = a.atttypid"
                " LEFT JOIN pg_type bt ON ty.typtype = 'd' AND bt.oid = ty.typbasetype"
                " LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum"),
        queriesRun_, filter.bound());
    struct TColumns {
      TCatalogueTable* table = nullptr;
      QList<QPair<int, TCatalogueField>> fields;  // with their attnum
    };
    QHash<qint64, TColumns> byOid;
    byOid.reserve(listedByOid_.size());
    while (q.next()) {
      const qint64 oid = q.value(0).toLongLong();
      auto it = byOid.find(oid);
      if (it == byOid.end()) {
        const auto listed = listedByOid_.constFind(oid);
        TCatalogueTable* t = listed == listedByOid_.constEnd() ? nullptr : tables.find(*listed);
        if (!t) continue;
        it = byOid.insert(oid, {t, {}});
      }
      const QString kind = q.value(4).toString();
      const TPgType type =
          fieldType(q.value(3).toString(), kind.isEmpty() ? ' ' : kind[0].toLatin1(),
                    q.value(5).toInt(), q.value(7).toBool());
      it->fields.append({q.value(1).toInt(),
                         {q.value(2).toString(), type.code, q.value(6).toBool(), type.width}});
    }
    for (TColumns& c : byOid) {
      std::stable_sort(c.fields.begin(), c.fields.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      c.table->fields.reserve(c.fields.size());
      for (auto& f : c.fields) c.table->fields.append(std::move(f.second));
    }
  }

  // Primary key, else the first (oldest) usable unique index.
  void readKeys(QSqlDatabase& db, const TTableLookup& tables, const TTableFilter& filter) override {
    QSqlQuery q = RunCatalogueQuery(
        db,
        Tables(filter) +
            QStringLiteral("SELECT t.listed, k.kind, k.indexid, a.attname FROM tabs t"
                           " JOIN LATERAL ("
                           "  SELECT 0 AS kind, 0::oid AS indexid, u.attnum, u.ord"
                           "  FROM pg_constraint con,"
                           "   unnest(con.conkey) WITH ORDINALITY u(attnum, ord)"
                           "  WHERE con.conrelid = t.oid AND con.contype = 'p'"
                           "  UNION ALL"
                           "  SELECT 1, i.indexrelid, u.attnum, u.ord"
                           "  FROM pg_index i,"
                           "   unnest(i.indkey::int2[]) WITH ORDINALITY u(attnum, ord)"
                           "  WHERE i.indrelid = t.oid AND i.indisunique AND NOT i.indisprimary"
                           "   AND i.indisvalid AND i.indpred IS NULL AND u.ord <= i.indnkeyatts"
                           " ) k ON true"
                           " LEFT JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = "
                           "k.attnum AND k.attnum > 0"
                           " ORDER BY ") +
            kTableOrder + QStringLiteral(", k.kind, k.indexid, k.ord"),
        queriesRun_, filter.bound());
    QString table;
    qint64 index = -1;
    QStringList fields;
    bool usable = true;
    auto take = [&] {
      TCatalogueTable* t = table.isEmpty() ? nullptr : tables.find(table);
      if (t && usable && t->keyFields.isEmpty()) t->keyFields = fields;
    };
    while (q.next()) {
      const qint64 thisIndex = q.value(1).toInt() == 0 ? 0 : q.value(2).toLongLong();
      if (q.value(0).toString() != table || thisIndex != index) {
        take();
        table = q.value(0).toString();
        index = thisIndex;
        fields.clear();
        usable = true;
      }
      if (q.value(3).isNull()) usable = false;  // an expression, not a field
      fields << q.value(3).toString();
    }
    take();
  }

  void readForeignKeys(QSqlDatabase& db, const TTableLookup& tables,
                       const TTableFilter& filter) override {
    QSqlQuery q = RunCatalogueQuery(
        db,
        Tables(filter, true) +
            QStringLiteral(
                "SELECT t.listed, con.oid, m.listed, da.attname, ma.attname"
                " FROM tabs t"
                " JOIN pg_constraint con ON con.conrelid = t.oid AND con.contype = 'f'"
                "  AND con.conparentid = 0"
                " JOIN %1 m ON m.oid = con.confrelid"
                " CROSS JOIN LATERAL unnest(con.conkey, con.confkey)"
                "  WITH ORDINALITY u(dk, mk, ord)"
                " JOIN pg_attribute da ON da.attrelid = con.conrelid AND da.attnum = u.dk"
                " JOIN pg_attribute ma ON ma.attrelid = con.confrelid AND ma.attnum = "
                "u.mk"
                " ORDER BY ")
                .arg(Masters(filter)) +
            kTableOrder + QStringLiteral(", con.oid, u.ord"),
        queriesRun_, filter.bound());
    AppendForeignKeys(q, tables);
  }

 private:
  // The tables of the last readTables, by oid: the name each is listed under.
  QHash<qint64, QString> listedByOid_;
};

}  // namespace

std::unique_ptr<ICatalogueReader> MakePostgresCatalogueReader() {
  return std::make_unique<TPostgresCatalogueReader>();
}

}  // namespace strandix
