// SQLite: the pragma table functions, joined to sqlite_master so that each
// kind of fact is one statement over all tables. Field codes come from the
// declared type, since SQLite keeps almost any text there.
#include <QRegularExpression>
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/catalogue/CatalogueQuery.h"
#include "platform/engine/catalogue/CatalogueReaders.h"
#include "platform/engine/catalogue/FieldTypes.h"
#include "platform/engine/catalogue/SqliteCatalogueStatement.h"

namespace strandix {

namespace {

const QByteArray kUserTables = "m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'";

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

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

// Hashes text as SQLite gives it, for maps found by a view of a row's value.
struct TBytesHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

// A declared type read once per spelling: a schema repeats a handful of
// types over all its columns.
class TTypeCache {
 public:
  TDeclaredType of(std::string_view declared) {
    auto it = known_.find(declared);
    if (it == known_.end()) it = known_.emplace(declared, fieldType(FromUtf8(declared))).first;
    return it->second;
  }

 private:
  std::unordered_map<std::string, TDeclaredType, TBytesHash, std::equal_to<>> known_;
};

// Whether text is all ASCII: then its bytes sort alike in each of SQLite's
// encodings.
bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The forms SQLite keeps a database's text in; it sorts names (BINARY) by
// the bytes of that form.
enum class TTextForm { Utf8, Utf16le, Utf16be };

TTextForm TextFormNamed(const QString& encoding) {
  if (encoding.compare(QLatin1String("UTF-16le"), Qt::CaseInsensitive) == 0)
    return TTextForm::Utf16le;
  if (encoding.compare(QLatin1String("UTF-16be"), Qt::CaseInsensitive) == 0)
    return TTextForm::Utf16be;
  return TTextForm::Utf8;
}

// Whether a name sorts before another as SQLite sorts them, given as text
// and as UTF-8. UTF-8 bytes sort by code point; UTF-16 puts the characters
// above the surrogates' block below those encoded with surrogates, and
// UTF-16le compares each unit's low byte first.
bool SortsBefore(TTextForm form, const QString& a, const std::string& aUtf8, const QString& b,
                 const std::string& bUtf8) {
  if (form == TTextForm::Utf8) return aUtf8 < bUtf8;
  const bool little = form == TTextForm::Utf16le;
  const auto bytes = [little](QChar c) {
    const char16_t u = c.unicode();
    return little ? char16_t((u << 8) | (u >> 8)) : u;
  };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [&](QChar x, QChar y) { return bytes(x) < bytes(y); });
}

// The names of a filter, bound where a statement compares a table's name.
QStringList Bound(const TTableFilter& filter) {
  return filter.one ? QStringList{filter.name} : QStringList{};
}

QByteArray OneTable(const TTableFilter& filter) {
  return filter.one ? QByteArray(" AND m.name = ?") : QByteArray();
}

// Each table's primary key in key order, by the table's name.
using TPrimaryKeys = std::unordered_map<QString, QStringList, TNameHash>;

class TSqliteCatalogueReader : public ICatalogueReader {
 public:
  QStringList tableNames(QSqlDatabase& db) override {
    queriesRun_ = 0;
    QStringList names;
    TSqliteCatalogueStatement q(
        db, "SELECT m.name FROM sqlite_master m WHERE " + kUserTables + " ORDER BY m.name",
        queriesRun_);
    while (q.next()) names << q.text(0);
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
    QString found;
    {
      TSqliteCatalogueStatement q(db,
                                  "SELECT m.name FROM sqlite_master m WHERE " + kUserTables +
                                      " AND m.name = ? COLLATE NOCASE"
                                      " ORDER BY m.name <> ?, m.name LIMIT 1",
                                  queriesRun_, {name, name});
      if (!q.next()) return std::nullopt;
      found = q.text(0);
    }
    const QList<TCatalogueTable> tables = read(db, {true, found});
    if (tables.isEmpty()) return std::nullopt;
    return tables.first();
  }

 private:
  QList<TCatalogueTable> read(QSqlDatabase& db, const TTableFilter& filter) {
    QList<TCatalogueTable> tables;
    TPrimaryKeys primaryKeys;
    readFields(db, tables, primaryKeys, filter);
    for (TCatalogueTable& t : tables)
      if (const auto key = primaryKeys.find(t.name); key != primaryKeys.end())
        t.keyFields = key->second;
    // SQLite finds a table named in REFERENCES without regard to the case
    // of A..Z only: "Ä" and "ä" are two tables.
    const TTableLookup lookup(tables, TNameCase::AsciiInsensitive);
    readUniqueKeys(db, lookup, filter);
    readForeignKeys(db, lookup, primaryKeys, filter);
    return tables;
  }

  // The statement leaves the order to SQLite, which reads each table's
  // columns in turn, in their order: having SQLite sort a row per column
  // costs a fifth of the statement. The tables are put in the order of
  // their names as SQLite compares them (their bytes), and a table's
  // columns in their order, should SQLite ever give them otherwise. Names
  // that are all ASCII sort alike in every encoding; else the database's is
  // asked for.
  void readFields(QSqlDatabase& db, QList<TCatalogueTable>& tables, TPrimaryKeys& primaryKeys,
                  const TTableFilter& filter) {
    // The rowid alias of an AUTOINCREMENT table is its only INTEGER key
    // column. The table's text is fetched for key columns only, and only
    // where the word may occur.
    static const QRegularExpression autoIncrement(QStringLiteral("\\bAUTOINCREMENT\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
    TSqliteCatalogueStatement q(
        db,
        "SELECT m.name, CASE WHEN p.pk > 0 AND m.sql LIKE '%AUTOINCREMENT%' "
        "THEN m.sql END, p.name, p.type, p.\"notnull\", p.pk, p.cid "
        "FROM sqlite_master m JOIN pragma_table_info(m.name) p WHERE " +
            kUserTables + OneTable(filter),
        queriesRun_, Bound(filter));
    struct TRead {
      TCatalogueTable table;
      std::string name;  // as SQLite spells it
      QMap<int, QString> keyByPosition;
      QList<int> positions;  // of the fields, as read
    };
    std::vector<TRead> read;
    std::unordered_map<std::string, size_t, TBytesHash, std::equal_to<>> byName;
    TTypeCache types;
    size_t current = 0;
    bool anyNonAscii = false;
    while (q.next()) {
      if (const std::string_view name = q.utf8(0); read.empty() || name != read[current].name) {
        if (const auto it = byName.find(name); it != byName.end()) {
          current = it->second;
        } else {
          current = read.size();
          read.push_back({{FromUtf8(name), {}, {}, {}, {}}, std::string(name), {}, {}});
          byName.emplace(name, current);
          anyNonAscii = anyNonAscii || !IsAscii(name);
        }
      }
      TRead& r = read[current];
      const std::string_view declared = q.utf8(3);
      TDeclaredType type = types.of(declared);
      const QString field = q.text(2);
      const int pk = q.integer(5);
      if (pk > 0) {
        r.keyByPosition.insert(pk, field);
        if (QLatin1String(declared.data(), qsizetype(declared.size()))
                    .compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0 &&
            !q.isNull(1) && autoIncrement.match(q.text(1)).hasMatch())
          type = {ftAutoInc, DisplayWidth(ftAutoInc)};
      }
      r.table.fields.append({field, type.code, q.integer(4) != 0, type.width});
      r.positions.append(q.integer(6));
    }
    std::vector<size_t> order(read.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    const TTextForm form = anyNonAscii ? TextFormNamed(encoding(db)) : TTextForm::Utf8;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return SortsBefore(form, read[a].table.name, read[a].name, read[b].table.name, read[b].name);
    });
    tables.reserve(qsizetype(read.size()));
    for (size_t i : order) {
      TRead& r = read[i];
      if (!std::is_sorted(r.positions.cbegin(), r.positions.cend())) {
        QList<qsizetype> byPosition(r.positions.size());
        for (qsizetype f = 0; f < byPosition.size(); ++f) byPosition[f] = f;
        std::stable_sort(byPosition.begin(), byPosition.end(),
                         [&](qsizetype a, qsizetype b) { return r.positions[a] < r.positions[b]; });
        QList<TCatalogueField> fields;
        fields.reserve(byPosition.size());
        for (qsizetype f : byPosition) fields.append(r.table.fields[f]);
        r.table.fields = std::move(fields);
      }
      primaryKeys.emplace(r.table.name, r.keyByPosition.values());
      tables.append(std::move(r.table));
    }
  }

  // The encoding SQLite keeps the database's text in.
  QString encoding(QSqlDatabase& db) {
    TSqliteCatalogueStatement q(db, "PRAGMA encoding", queriesRun_);
    return q.next() ? q.text(0) : QString();
  }

  // First unique index (creation order) of each table without a primary key.
  void readUniqueKeys(QSqlDatabase& db, const TTableLookup& tables, const TTableFilter& filter) {
    TSqliteCatalogueStatement q(
        db,
        "SELECT m.name, il.name, ii.name "
        "FROM sqlite_master m JOIN pragma_index_list(m.name) il "
        "JOIN pragma_index_info(il.name) ii "
        "JOIN sqlite_master x ON x.type = 'index' AND x.name = il.name WHERE " +
            kUserTables + OneTable(filter) +
            " AND il.\"unique\" = 1 AND il.origin <> 'pk' AND il.partial = 0 "
            "ORDER BY m.name, x.rowid, ii.seqno",
        queriesRun_, Bound(filter));
    std::string table, index;
    QStringList fields;
    bool any = false, usable = true;
    auto take = [&] {
      if (!any || !usable) return;
      TCatalogueTable* t = tables.find(QString::fromStdString(table));
      if (t && t->keyFields.isEmpty()) t->keyFields = fields;
    };
    while (q.next()) {
      if (!any || q.utf8(0) != table || q.utf8(1) != index) {
        take();
        any = true;
        table.assign(q.utf8(0));
        index.assign(q.utf8(1));
        fields.clear();
        usable = true;
      }
      if (q.isNull(2)) usable = false;  // an expression, not a field
      fields << q.text(2);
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
    TSqliteCatalogueStatement q(db,
                                "SELECT m.name, p.name FROM sqlite_master m "
                                "LEFT JOIN pragma_table_info(m.name) p ON p.pk > 0 WHERE " +
                                    kUserTables +
                                    " AND m.name = (SELECT x.name FROM sqlite_master x"
                                    " WHERE x.type = 'table' AND x.name = ? COLLATE NOCASE"
                                    " ORDER BY x.name <> ?, x.name LIMIT 1) ORDER BY p.pk",
                                queriesRun_, {referenced, referenced});
    TMaster master{referenced, {}};
    while (q.next()) {
      master.name = q.text(0);
      if (!q.isNull(1)) master.key << q.text(1);
    }
    return master;
  }

  // SQLite numbers a table's foreign keys from the last declared one; they
  // are listed in the order they were declared, as the servers list them.
  void readForeignKeys(QSqlDatabase& db, const TTableLookup& tables,
                       const TPrimaryKeys& primaryKeys, const TTableFilter& filter) {
    struct TRow {
      TCatalogueTable* table;
      int id, seq;
      QString master, from, to;
      bool noMasterField;
    };
    QList<TRow> rows;
    {
      TSqliteCatalogueStatement q(
          db,
          "SELECT m.name, f.id, f.seq, f.\"table\", f.\"from\", f.\"to\" "
          "FROM sqlite_master m JOIN pragma_foreign_key_list(m.name) f WHERE " +
              kUserTables + OneTable(filter) + " ORDER BY m.name, f.id DESC, f.seq",
          queriesRun_, Bound(filter));
      std::string name;
      TCatalogueTable* t = nullptr;
      for (bool first = true; q.next(); first = false) {
        if (first || q.utf8(0) != name) {
          name.assign(q.utf8(0));
          t = tables.find(QString::fromStdString(name));
        }
        if (t)
          rows.append(
              {t, q.integer(1), q.integer(2), q.text(3), q.text(4), q.text(5), q.isNull(5)});
      }
    }
    std::unordered_map<QString, TMaster, TNameHash> masters;
    auto master = [&](const QString& referenced) -> const TMaster& {
      auto it = masters.find(referenced);
      if (it != masters.end()) return it->second;
      TMaster m{referenced, {}};
      if (const TCatalogueTable* known = tables.find(referenced)) {
        const auto key = primaryKeys.find(known->name);
        m = {known->name, key == primaryKeys.end() ? QStringList() : key->second};
      } else if (filter.one) {
        m = masterOf(db, referenced);
      }
      return masters.emplace(referenced, m).first->second;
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
