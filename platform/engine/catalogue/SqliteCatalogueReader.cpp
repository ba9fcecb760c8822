// SQLite: the pragma table functions, joined to sqlite_master so that each
// kind of fact is one statement over all tables. Field codes come from the
// declared type, since SQLite keeps almost any text there.
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

#include "platform/engine/catalogue/CatalogueQuery.h"
#include "platform/engine/catalogue/CatalogueReaders.h"
#include "platform/engine/catalogue/FieldTypes.h"

namespace strandix {

namespace {

const QString kUserTables =
    QStringLiteral("m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");

struct TDeclaredType {
  quint8 code;
  quint16 width;
};

// The first number in parentheses of a declared type ("VARCHAR(40)").
int declaredLength(const QString& type) {
  static const QRegularExpression length(QStringLiteral("\\(\\s*(\\d+)"));
  const QRegularExpressionMatch m = length.match(type);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// SQLite decides a column's affinity from its declared type by the first
// rule that matches: INT anywhere makes INTEGER; else CHAR, CLOB or TEXT
// makes TEXT; else BLOB or no type makes BLOB; else REAL, FLOA or DOUB makes
// REAL; else NUMERIC. The field type follows the same rules, so that a
// column is read as what SQLite keeps in it ("BLOB SUB_TYPE TEXT" holds
// text, "FLOATING POINT" integers), and within each affinity the type's
// name tells the kind.
TDeclaredType fieldType(const QString& declared) {
  const QString t = declared.toUpper();
  const int length = declaredLength(t);
  auto has = [&](const char* word) { return t.contains(QLatin1String(word)); };
  auto type = [&](quint8 code) { return TDeclaredType{code, DisplayWidth(code, length, length)}; };
  if (has("INT")) {
    if (has("BIGINT") || has("BIG INT") || has("INT8")) return type(ftLargeint);
    if (has("SMALLINT") || has("TINYINT") || has("INT2")) return type(ftSmallint);
    return type(ftInteger);
  }
  if (has("CHAR") || has("CLOB") || has("TEXT")) {
    // The ordinary string type is TEXT, shown in the cell; the names of
    // document text kept in large objects make a memo.
    if (has("CLOB") || has("BLOB") || has("MEMO") || has("NTEXT") || has("MEDIUMTEXT") ||
        has("LONGTEXT"))
      return type(ftMemo);
    return type(ftString);
  }
  if (has("BLOB"))
    return type(has("GRAPHIC") || has("IMAGE") || has("PICTURE") ? ftGraphic : ftBlob);
  // No declared type: any value at all; shown as the text it reads as.
  if (t.trimmed().isEmpty()) return type(ftString);
  if (has("REAL") || has("FLOA") || has("DOUB")) return type(ftFloat);
  // NUMERIC affinity: the names of other engines' types.
  if (has("MEMO")) return type(ftMemo);
  if (has("GRAPHIC") || has("IMAGE") || has("PICTURE")) return type(ftGraphic);
  if (has("BINARY") || has("BYTEA")) return type(ftBlob);
  if (has("BOOL") || t == QLatin1String("BIT")) return type(ftBoolean);
  if (has("MONEY") || has("CURRENCY")) return type(ftCurrency);
  if (has("NUMERIC") || has("DECIMAL")) return type(ftBCD);
  if (has("TIMESTAMP") || has("DATETIME")) return type(ftDateTime);
  if (has("DATE")) return type(ftDate);
  if (has("TIME")) return type(ftTime);
  // STRING, UUID, JSON...: values that do not look like numbers stay text,
  // and a quoted literal compares equal to either kind.
  return type(ftString);
}

// A declared type read once per spelling: a schema repeats a handful of
// types over all its columns.
class TTypeCache {
 public:
  TDeclaredType of(const QString& declared) {
    auto it = known_.constFind(declared);
    if (it == known_.constEnd()) it = known_.insert(declared, fieldType(declared));
    return *it;
  }

 private:
  QHash<QString, TDeclaredType> known_;
};

class TSqliteCatalogueReader : public ICatalogueReader {
 public:
  QStringList tableNames(QSqlDatabase& db) override {
    queriesRun_ = 0;
    QStringList names;
    QSqlQuery q = RunCatalogueQuery(db,
                                    QStringLiteral("SELECT m.name FROM sqlite_master m WHERE ") +
                                        kUserTables + QStringLiteral(" ORDER BY m.name"),
                                    queriesRun_);
    while (q.next()) names << q.value(0).toString();
    return names;
  }

  QList<TCatalogueTable> readAll(QSqlDatabase& db) override {
    queriesRun_ = 0;
    return read(db, {});
  }

  std::optional<TCatalogueTable> readTable(QSqlDatabase& db, const QString& name) override {
    queriesRun_ = 0;
    // SQLite finds a table without regard to the case of A..Z: the exact
    // spelling first, else the first twin in list order.
    QSqlQuery q = RunCatalogueQuery(
        db,
        QStringLiteral("SELECT m.name FROM sqlite_master m WHERE ") + kUserTables +
            QStringLiteral(" AND m.name = ? COLLATE NOCASE ORDER BY m.name <> ?, m.name LIMIT 1"),
        queriesRun_, {name, name});
    if (!q.next()) return std::nullopt;
    const QList<TCatalogueTable> tables = read(db, {true, q.value(0).toString()});
    if (tables.isEmpty()) return std::nullopt;
    return tables.first();
  }

 private:
  QList<TCatalogueTable> read(QSqlDatabase& db, const TTableFilter& filter) {
    QList<TCatalogueTable> tables;
    QHash<QString, QStringList> primaryKeys;  // table name -> key in key order
    readFields(db, tables, primaryKeys, filter);
    for (TCatalogueTable& t : tables) t.keyFields = primaryKeys.value(t.name);
    // SQLite finds a table named in REFERENCES without regard to the case
    // of A..Z only: "Ä" and "ä" are two tables.
    const TTableLookup lookup(tables, TNameCase::AsciiInsensitive);
    readUniqueKeys(db, lookup, filter);
    readForeignKeys(db, lookup, primaryKeys, filter);
    return tables;
  }

  void readFields(QSqlDatabase& db, QList<TCatalogueTable>& tables,
                  QHash<QString, QStringList>& primaryKeys, const TTableFilter& filter) {
    // The rowid alias of an AUTOINCREMENT table is its only INTEGER key
    // column. The table's text is fetched for key columns only, and only
    // where the word may occur.
    static const QRegularExpression autoIncrement(QStringLiteral("\\bAUTOINCREMENT\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
    QSqlQuery q = RunCatalogueQuery(
        db,
        QStringLiteral("SELECT m.name, CASE WHEN p.pk > 0 AND m.sql LIKE '%AUTOINCREMENT%' "
                       "THEN m.sql END, p.name, p.type, p.\"notnull\", p.pk "
                       "FROM sqlite_master m JOIN pragma_table_info(m.name) p WHERE ") +
            kUserTables + filter.condition(QStringLiteral(" AND m.name = ?")) +
            QStringLiteral(" ORDER BY m.name, p.cid"),
        queriesRun_, filter.bound());
    TTypeCache types;
    QMap<int, QString> keyByPosition;
    auto closeTable = [&] {
      if (!tables.isEmpty()) primaryKeys.insert(tables.last().name, keyByPosition.values());
      keyByPosition.clear();
    };
    while (q.next()) {
      const QString table = q.value(0).toString();
      if (tables.isEmpty() || tables.last().name != table) {
        closeTable();
        tables.append({table, {}, {}, {}, {}});
      }
      const QString declared = q.value(3).toString();
      TDeclaredType type = types.of(declared);
      const int pk = q.value(5).toInt();
      if (pk > 0) keyByPosition.insert(pk, q.value(2).toString());
      if (pk > 0 && declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0 &&
          !q.value(1).isNull() && autoIncrement.match(q.value(1).toString()).hasMatch())
        type = {ftAutoInc, DisplayWidth(ftAutoInc)};
      tables.last().fields.append(
          {q.value(2).toString(), type.code, q.value(4).toInt() != 0, type.width});
    }
    closeTable();
  }

  // First unique index (creation order) of each table without a primary key.
  void readUniqueKeys(QSqlDatabase& db, const TTableLookup& tables, const TTableFilter& filter) {
    QSqlQuery q = RunCatalogueQuery(
        db,
        QStringLiteral("SELECT m.name, il.name, ii.name "
                       "FROM sqlite_master m JOIN pragma_index_list(m.name) il "
                       "JOIN pragma_index_info(il.name) ii "
                       "JOIN sqlite_master x ON x.type = 'index' AND x.name = il.name WHERE ") +
            kUserTables + filter.condition(QStringLiteral(" AND m.name = ?")) +
            QStringLiteral(" AND il.\"unique\" = 1 AND il.origin <> 'pk' AND il.partial = 0 "
                           "ORDER BY m.name, x.rowid, ii.seqno"),
        queriesRun_, filter.bound());
    QString table, index;
    QStringList fields;
    bool usable = true;
    auto take = [&] {
      if (table.isEmpty() || !usable) return;
      TCatalogueTable* t = tables.find(table);
      if (t && t->keyFields.isEmpty()) t->keyFields = fields;
    };
    while (q.next()) {
      if (q.value(0).toString() != table || q.value(1).toString() != index) {
        take();
        table = q.value(0).toString();
        index = q.value(1).toString();
        fields.clear();
        usable = true;
      }
      if (q.value(2).isNull()) usable = false;  // an expression, not a field
      fields << q.value(2).toString();
    }
    take();
  }

  // The table a REFERENCES names and its primary key, for a read of one
  // table (a read of all has them at hand): by name as SQLite finds it.
  struct TMaster {
    QString name;
    QStringList key;
  };
  TMaster masterOf(QSqlDatabase& db, const QString& referenced) {
    QSqlQuery q = RunCatalogueQuery(
        db,
        QStringLiteral("SELECT m.name, p.name FROM sqlite_master m "
                       "LEFT JOIN pragma_table_info(m.name) p ON p.pk > 0 WHERE ") +
            kUserTables +
            QStringLiteral(" AND m.name = (SELECT x.name FROM sqlite_master x"
                           " WHERE x.type = 'table' AND x.name = ? COLLATE NOCASE"
                           " ORDER BY x.name <> ?, x.name LIMIT 1) ORDER BY p.pk"),
        queriesRun_, {referenced, referenced});
    TMaster master{referenced, {}};
    while (q.next()) {
      master.name = q.value(0).toString();
      if (!q.value(1).isNull()) master.key << q.value(1).toString();
    }
    return master;
  }

  // SQLite numbers a table's foreign keys from the last declared one; they
  // are listed in the order they were declared, as the servers list them.
  void readForeignKeys(QSqlDatabase& db, const TTableLookup& tables,
                       const QHash<QString, QStringList>& primaryKeys, const TTableFilter& filter) {
    QSqlQuery q = RunCatalogueQuery(
        db,
        QStringLiteral("SELECT m.name, f.id, f.seq, f.\"table\", f.\"from\", f.\"to\" "
                       "FROM sqlite_master m JOIN pragma_foreign_key_list(m.name) f WHERE ") +
            kUserTables + filter.condition(QStringLiteral(" AND m.name = ?")) +
            QStringLiteral(" ORDER BY m.name, f.id DESC, f.seq"),
        queriesRun_, filter.bound());
    struct TRow {
      TCatalogueTable* table;
      int id, seq;
      QString master, from, to;
      bool noMasterField;
    };
    QList<TRow> rows;
    while (q.next()) {
      TCatalogueTable* t = tables.find(q.value(0).toString());
      if (t)
        rows.append({t, q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString(),
                     q.value(4).toString(), q.value(5).toString(), q.value(5).isNull()});
    }
    QHash<QString, TMaster> masters;
    auto master = [&](const QString& referenced) -> const TMaster& {
      auto it = masters.find(referenced);
      if (it != masters.end()) return *it;
      TMaster m{referenced, {}};
      if (const TCatalogueTable* known = tables.find(referenced)) {
        m = {known->name, primaryKeys.value(known->name)};
      } else if (filter.one) {
        m = masterOf(db, referenced);
      }
      return *masters.insert(referenced, m);
    };
    const TCatalogueTable* table = nullptr;
    int id = -1;
    for (const TRow& r : rows) {
      const TMaster& m = master(r.master);
      if (r.table != table || r.id != id) {
        table = r.table;
        id = r.id;
        r.table->foreignKeys.append({m.name, {}});
      }
      // REFERENCES without a column list: the master's primary key,
      // position by position.
      const QString masterField =
          !r.noMasterField ? r.to : (r.seq < m.key.size() ? m.key[r.seq] : QString());
      r.table->foreignKeys.last().fieldPairs.append({r.from, masterField});
    }
  }
};

}  // namespace

std::unique_ptr<ICatalogueReader> MakeSqliteCatalogueReader() {
  return std::make_unique<TSqliteCatalogueReader>();
}

}  // namespace strandix
