// Any server through its ODBC driver: the catalogue functions of the ODBC
// API on the connection's own handle (Qt's driver lists tables and fields
// but no references). Tables and fields come in one call each over every
// table; keys, unique indexes and references one call each per table, as
// ODBC asks about them table by table. The tables of the current catalog
// (database) and of the connection's default schema go by their bare name,
// those of other schemas as schema.table with the schema part kept apart.
#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

#include "platform/engine/Drivers.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/catalogue/CatalogueQuery.h"
#include "platform/engine/catalogue/CatalogueReaders.h"
#include "platform/engine/catalogue/FieldTypes.h"
#include "platform/engine/catalogue/OdbcFieldTypes.h"
#include "platform/engine/odbc/OdbcApi.h"

namespace strandix {

namespace {

// The statement naming the connection's default schema, per dialect; a
// server without one lists the tables of every schema it shows.
QString DefaultSchemaQuery(const QString& dialect) {
  if (dialect == QLatin1String("POSTGRESQL")) return QStringLiteral("SELECT current_schema()");
  if (dialect == QLatin1String("MSSQL")) return QStringLiteral("SELECT SCHEMA_NAME()");
  if (dialect == QLatin1String("ORACLE"))
    return QStringLiteral("SELECT SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA') FROM DUAL");
  if (dialect == QLatin1String("DB2")) return QStringLiteral("VALUES CURRENT SCHEMA");
  return {};
}

// Schemas of the server's own tables, never listed.
bool IsSystemSchema(const QString& dialect, const QString& schema) {
  if (schema.compare(QLatin1String("information_schema"), Qt::CaseInsensitive) == 0) return true;
  if (dialect == QLatin1String("POSTGRESQL")) return schema.startsWith(QLatin1String("pg_"));
  if (dialect == QLatin1String("MSSQL")) return schema == QLatin1String("sys");
  return false;
}

bool IsSystemTable(const QString& dialect, const QString& name) {
  return dialect == QLatin1String("STANDARD") && name.startsWith(QLatin1String("sqlite_"));
}

// A table as ODBC names it, and where it stands in the list.
struct TOdbcTable {
  QString catalog, schema, name;
};

QString Key(const QString& schema, const QString& name) { return schema + u'\x1f' + name; }

class TOdbcCatalogueReader : public ICatalogueReader {
 public:
  QStringList tableNames(QSqlDatabase& db) override {
    queriesRun_ = 0;
    TContext c(db, queriesRun_);
    QStringList names;
    for (const TCatalogueTable& t : c.list()) names << t.name;
    return names;
  }

  QList<TCatalogueTable> readAll(QSqlDatabase& db) override {
    queriesRun_ = 0;
    TContext c(db, queriesRun_);
    QList<TCatalogueTable> tables = c.list();
    c.readFields(tables, std::nullopt);
    c.readKeysAndReferences(tables);
    return tables;
  }

  std::optional<TCatalogueTable> readTable(QSqlDatabase& db, const QString& name) override {
    queriesRun_ = 0;
    TContext c(db, queriesRun_);
    QList<TCatalogueTable> tables = c.list();
    const TTableLookup lookup(tables, c.facts->tableNameCase);
    const TCatalogueTable* found = lookup.find(name);
    if (!found) return std::nullopt;
    const qsizetype at = found - tables.constData();
    QList<TCatalogueTable> one{tables[at]};
    c.readFields(one, c.odbcOf(tables[at]));
    c.readKeysAndReferences(one);
    return one.first();
  }

 private:
  class TContext {
   public:
    TContext(QSqlDatabase& db, int& counter) : db_(db), counter_(counter) {
      connection_ = OdbcConnectionHandle(db);
      facts = &DriverOfConnection(db);
      label_ = facts->engineLabel;
      if (!connection_)
        throw EDBEngineError(
            QStringLiteral("Reading the catalogue of %1 failed: the connection is not open")
                .arg(label_));
      dialect_ = facts->dialect;
      escape_ = OdbcInfoText(connection_, SQL_SEARCH_PATTERN_ESCAPE);
      quote_ = OdbcInfoText(connection_, SQL_IDENTIFIER_QUOTE_CHAR).trimmed();
      if (OdbcInfoText(connection_, SQL_CATALOG_NAME) == QLatin1String("Y"))
        catalog_ = currentCatalog();
      const QString schemaQuery = DefaultSchemaQuery(dialect_);
      if (!schemaQuery.isEmpty()) {
        QSqlQuery q = RunCatalogueQuery(db_, schemaQuery, counter_);
        if (q.next()) defaultSchema_ = q.value(0).toString();
      }
      // Beyond PostgreSQL's schemas, which its native reader lists too, a
      // server's other schemas are its system's and other users'.
      if (dialect_ != QLatin1String("POSTGRESQL")) onlySchema_ = defaultSchema_;
      // Where the driver knows schemas, every one is asked for by pattern:
      // psqlODBC reads no schema as the search path's alone.
      SQLUINTEGER usage = 0;
      if (SQL_SUCCEEDED(
              SQLGetInfoW(connection_, SQL_SCHEMA_USAGE, &usage, sizeof usage, nullptr)) &&
          usage != 0)
        everySchema_ = QStringLiteral("%");
      schemaNames_ = !everySchema_.isEmpty();
    }

    const TDriverInfo* facts = nullptr;

    QList<TCatalogueTable> list() {
      TOdbcStatement s = statement();
      const QString schemaPattern = onlySchema_.isEmpty() ? everySchema_ : pattern(onlySchema_);
      TOdbcText cat(catalog_), schema(schemaPattern), all(QStringLiteral("%")),
          type(QStringLiteral("TABLE"));
      ++counter_;
      s.call(listing_, [&](SQLHSTMT h) {
        return SQLTablesW(h, catalog_.isEmpty() ? nullptr : cat.data(),
                          catalog_.isEmpty() ? 0 : cat.length(),
                          schemaPattern.isEmpty() ? nullptr : schema.data(),
                          schemaPattern.isEmpty() ? 0 : schema.length(), all.data(), all.length(),
                          type.data(), type.length());
      });
      QList<TOdbcTable> found;
      while (s.fetch(listing_)) {
        TOdbcTable t{s.text(1, listing_), s.text(2, listing_), s.text(3, listing_)};
        if (t.name.isEmpty() || IsSystemSchema(dialect_, t.schema) ||
            IsSystemTable(dialect_, t.name))
          continue;
        found.append(t);
      }
      // One schema alone needs no schema part, whatever its name.
      QSet<QString> schemas;
      for (const TOdbcTable& t : found) schemas.insert(t.schema);
      const bool oneSchema = schemas.size() <= 1;
      QList<TCatalogueTable> tables;
      tables.reserve(found.size());
      odbc_.clear();
      for (const TOdbcTable& t : found) {
        TCatalogueTable table;
        if (oneSchema || t.schema.isEmpty() || t.schema == defaultSchema_) {
          table.name = t.name;
        } else {
          table.schema = t.schema;
          table.name = t.schema + u'.' + t.name;
        }
        odbc_.insert(table.name, t);
        listed_.insert(Key(t.schema, t.name), table.name);
        tables.append(table);
      }
      // The other schemas' tables after the default one's, each group by
      // name, as the native readers list them.
      std::stable_sort(tables.begin(), tables.end(),
                       [](const TCatalogueTable& a, const TCatalogueTable& b) {
                         if (a.schema.isEmpty() != b.schema.isEmpty()) return a.schema.isEmpty();
                         return a.name < b.name;
                       });
      return tables;
    }

    TOdbcTable odbcOf(const TCatalogueTable& t) const { return odbc_.value(t.name); }

    // Fields of every listed table in one call, or of one table.
    void readFields(QList<TCatalogueTable>& tables, const std::optional<TOdbcTable>& one) {
      QHash<QString, TCatalogueTable*> byKey;
      for (TCatalogueTable& t : tables) {
        const TOdbcTable o = odbcOf(t);
        byKey.insert(Key(o.schema, o.name), &t);
      }
      TOdbcStatement s = statement();
      const QString schemaPattern = one                     ? pattern(one->schema)
                                    : onlySchema_.isEmpty() ? everySchema_
                                                            : pattern(onlySchema_);
      const QString tablePattern = one ? pattern(one->name) : QStringLiteral("%");
      TOdbcText cat(catalog_), schema(schemaPattern), table(tablePattern), all(QStringLiteral("%"));
      ++counter_;
      s.call(fields_, [&](SQLHSTMT h) {
        return SQLColumnsW(h, catalog_.isEmpty() ? nullptr : cat.data(),
                           catalog_.isEmpty() ? 0 : cat.length(),
                           schemaPattern.isEmpty() ? nullptr : schema.data(),
                           schemaPattern.isEmpty() ? 0 : schema.length(), table.data(),
                           table.length(), all.data(), all.length());
      });
      while (s.fetch(fields_)) {
        TCatalogueTable* t = byKey.value(Key(s.text(2, fields_), s.text(3, fields_)));
        if (!t) continue;  // a view's, a system table's, or a pattern's neighbour
        TOdbcColumn column;
        column.sqlType = int(s.number(5, fields_).value_or(0));
        column.typeName = s.text(6, fields_);
        column.size =
            int(qBound<qint64>(qint64(0), s.number(7, fields_).value_or(0), qint64(1) << 30));
        column.nullable = s.number(11, fields_).value_or(SQL_NULLABLE_UNKNOWN) != SQL_NO_NULLS;
        column.defaultValue = s.text(13, fields_);
        const TOdbcFieldType type = OdbcFieldType(column, dialect_);
        t->fields.append({s.text(4, fields_), type.code, !column.nullable, type.width});
      }
    }

    void readKeysAndReferences(QList<TCatalogueTable>& tables) {
      // Each master's key looked up by its name (the last table of a name
      // wins, as a walk of the list found it): a walk per reference made a
      // large catalogue's read quadratic.
      for (TCatalogueTable& t : tables) {
        t.keyFields = readKey(t);
        markAutoIncrement(t);
        masterKeys_.insert(t.name, t.keyFields);
      }
      for (TCatalogueTable& t : tables) readReferences(t);
    }

   private:
    TOdbcStatement statement() { return TOdbcStatement(connection_, label_); }

    QString quoted(const QString& name) const {
      QString inner = name;
      inner.replace(quote_, quote_ + quote_);
      return quote_ + inner + quote_;
    }

    // ODBC's catalogue says nothing of values the server makes; the
    // description of a result does. Asked for a key of one integer field,
    // the one kind of field such values fill here, by a statement that
    // reads no row. Every name in it is quoted with the driver's quote.
    void markAutoIncrement(TCatalogueTable& table) {
      if (table.keyFields.size() != 1 || quote_.isEmpty()) return;
      TCatalogueField* key = nullptr;
      for (TCatalogueField& f : table.fields)
        if (f.name == table.keyFields.first()) key = &f;
      if (!key || (key->typeCode != ftSmallint && key->typeCode != ftInteger &&
                   key->typeCode != ftLargeint))
        return;
      const TOdbcTable o = odbcOf(table);
      const QString from = o.schema.isEmpty() || !schemaNames_
                               ? quoted(o.name)
                               : quoted(o.schema) + u'.' + quoted(o.name);
      TOdbcStatement s = statement();
      TOdbcText sql(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(quoted(key->name), from));
      ++counter_;
      // A table the user may list but not read has no result to describe:
      // its key stays the integer the catalogue says it is.
      if (!SQL_SUCCEEDED(
              s.run([&](SQLHSTMT h) { return SQLExecDirectW(h, sql.data(), sql.length()); })))
        return;
      SQLLEN made = SQL_FALSE;
      if (!SQL_SUCCEEDED(SQLColAttributeW(s.handle(), 1, SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0,
                                          nullptr, &made)) ||
          made != SQL_TRUE)
        return;
      key->typeCode = ftAutoInc;
      key->width = DisplayWidth(ftAutoInc);
    }

    QString currentCatalog() {
      SQLWCHAR buffer[256] = {};
      SQLINTEGER length = 0;
      if (!SQL_SUCCEEDED(SQLGetConnectAttrW(connection_, SQL_ATTR_CURRENT_CATALOG, buffer,
                                            sizeof buffer, &length)))
        return {};
      return QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer),
                                std::min<int>(length / 2, int(std::size(buffer)) - 1));
    }

    // A name as a search pattern matching it alone; "%" where the driver
    // has no escape, the rows then told apart by their names.
    QString pattern(const QString& name) const {
      if (name.isEmpty()) return name;
      if (escape_.isEmpty()) return QStringLiteral("%");
      QString p;
      for (const QChar c : name) {
        if (c == u'%' || c == u'_' || QString(c) == escape_) p += escape_;
        p += c;
      }
      return p;
    }

    // Arguments naming one table exactly (not patterns).
    struct TArgs {
      TOdbcText cat, schema, name;
      explicit TArgs(const QString& catalog, const TOdbcTable& t)
          : cat(catalog), schema(t.schema), name(t.name) {}
    };

    SQLWCHAR* or0(TOdbcText& text, const QString& value) {
      return value.isEmpty() ? nullptr : text.data();
    }

    // The primary key in its index's order, else the first unique index
    // whose fields all hold values.
    QStringList readKey(const TCatalogueTable& table) {
      const TOdbcTable o = odbcOf(table);
      QMap<qint64, QString> primary;
      {
        TOdbcStatement s = statement();
        TArgs a(catalog_, o);
        ++counter_;
        s.call(keys_, [&](SQLHSTMT h) {
          return SQLPrimaryKeysW(h, or0(a.cat, catalog_), a.cat.length(), or0(a.schema, o.schema),
                                 a.schema.length(), a.name.data(), a.name.length());
        });
        qint64 row = 0;
        while (s.fetch(keys_)) {
          const qint64 seq = s.number(5, keys_).value_or(0);
          primary.insert(seq > 0 ? seq : 1000000 + row, s.text(4, keys_));
          ++row;
        }
      }
      struct TIndex {
        QString name;
        QMap<qint64, QString> fields;
        bool usable = true;
      };
      QList<TIndex> unique;
      {
        TOdbcStatement s = statement();
        TArgs a(catalog_, o);
        ++counter_;
        s.call(indexes_, [&](SQLHSTMT h) {
          return SQLStatisticsW(h, or0(a.cat, catalog_), a.cat.length(), or0(a.schema, o.schema),
                                a.schema.length(), a.name.data(), a.name.length(), SQL_INDEX_UNIQUE,
                                SQL_QUICK);
        });
        while (s.fetch(indexes_)) {
          if (s.number(7, indexes_).value_or(SQL_TABLE_STAT) == SQL_TABLE_STAT) continue;
          if (s.number(4, indexes_).value_or(1) != 0) continue;  // not unique
          const QString index = s.text(6, indexes_);
          if (unique.isEmpty() || unique.last().name != index) unique.append({index, {}, true});
          const QString field = s.text(9, indexes_);
          if (field.isNull()) unique.last().usable = false;  // an expression
          unique.last().fields.insert(s.number(8, indexes_).value_or(0), field);
        }
      }
      auto fieldSet = [](const QMap<qint64, QString>& m) {
        const QStringList l = m.values();
        return QSet<QString>(l.cbegin(), l.cend());
      };
      if (!primary.isEmpty()) {
        // Two drivers here number a key's fields in the table's order
        // rather than the key's: its index knows the key's.
        const QSet<QString> key = fieldSet(primary);
        for (const TIndex& index : unique)
          if (index.usable && fieldSet(index.fields) == key) return index.fields.values();
        return primary.values();
      }
      QHash<QString, bool> required;
      for (const TCatalogueField& f : table.fields) required.insert(f.name, f.required);
      for (const TIndex& index : unique) {
        if (!index.usable || index.fields.isEmpty()) continue;
        const QStringList fields = index.fields.values();
        if (std::all_of(fields.cbegin(), fields.cend(),
                        [&](const QString& f) { return required.value(f, false); }))
          return fields;
      }
      return {};
    }

    void readReferences(TCatalogueTable& table) {
      const TOdbcTable o = odbcOf(table);
      struct TRow {
        QString constraint, master;
        qint64 seq;
        QString from, to;
      };
      QList<TRow> rows;
      {
        TOdbcStatement s = statement();
        TArgs a(catalog_, o);
        ++counter_;
        s.call(references_, [&](SQLHSTMT h) {
          return SQLForeignKeysW(h, nullptr, 0, nullptr, 0, nullptr, 0, or0(a.cat, catalog_),
                                 a.cat.length(), or0(a.schema, o.schema), a.schema.length(),
                                 a.name.data(), a.name.length());
        });
        while (s.fetch(references_)) {
          const QString masterSchema = s.text(2, references_);
          const QString masterName = s.text(3, references_);
          const QString master =
              listed_.value(Key(masterSchema, masterName),
                            masterSchema.isEmpty() || masterSchema == defaultSchema_
                                ? masterName
                                : masterSchema + u'.' + masterName);
          rows.append({s.text(12, references_), master, s.number(9, references_).value_or(0),
                       s.text(8, references_), s.text(4, references_)});
        }
      }
      // One reference per constraint, in the order the driver first names
      // them; without constraint names, a new one wherever the numbering
      // starts again.
      QList<QList<TRow>> groups;
      QHash<QString, qsizetype> byName;
      for (const TRow& r : rows) {
        if (!r.constraint.isEmpty()) {
          const QString key = r.master + u'\x1f' + r.constraint;
          auto it = byName.constFind(key);
          if (it == byName.constEnd()) {
            it = byName.insert(key, groups.size());
            groups.append(QList<TRow>());
          }
          groups[*it].append(r);
        } else {
          if (groups.isEmpty() || r.seq <= 1) groups.append(QList<TRow>());
          groups.last().append(r);
        }
      }
      // ODBC orders them by master table. Where the engine's own order can be
      // had from what the driver says, the native readers' order: SQLite's
      // driver hands them over as SQLite numbers them, from the last declared
      // one; MariaDB keeps no declaration order, only the constraints' names.
      if (dialect_ == QLatin1String("STANDARD")) std::reverse(groups.begin(), groups.end());
      if (dialect_ == QLatin1String("MYSQL"))
        std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
          return a.first().constraint < b.first().constraint;
        });
      for (QList<TRow>& g : groups) {
        // The master's key orders the pairs where they make it up.
        QStringList masterKey;
        const QString& masterName = g.first().master;
        if (const auto read = masterKeys_.constFind(masterName); read != masterKeys_.constEnd()) {
          masterKey = *read;
        } else if (odbc_.contains(masterName)) {
          // A master outside the tables read, read once however many refer to it.
          TCatalogueTable master;
          master.name = masterName;
          masterKey = readKey(master);
          masterKeys_.insert(masterName, masterKey);
        }
        const bool byKey = masterKey.size() == g.size() &&
                           std::all_of(g.cbegin(), g.cend(),
                                       [&](const TRow& r) { return masterKey.contains(r.to); });
        std::stable_sort(g.begin(), g.end(), [&](const TRow& a, const TRow& b) {
          return byKey ? masterKey.indexOf(a.to) < masterKey.indexOf(b.to) : a.seq < b.seq;
        });
        TCatalogueForeignKey reference{g.first().master, {}};
        for (const TRow& r : g) reference.fieldPairs.append({r.from, r.to});
        table.foreignKeys.append(reference);
      }
    }

    QSqlDatabase& db_;
    int& counter_;
    SQLHDBC connection_ = nullptr;
    QString label_, dialect_, escape_, quote_, catalog_, defaultSchema_, onlySchema_, everySchema_;
    bool schemaNames_ = false;                // statements may name a table's schema
    QHash<QString, TOdbcTable> odbc_;         // listed name -> ODBC's names
    QHash<QString, QString> listed_;          // schema, name -> listed name
    QHash<QString, QStringList> masterKeys_;  // table name -> its key, as read
    const QString listing_ = QStringLiteral("Listing the tables");
    const QString fields_ = QStringLiteral("Reading the fields");
    const QString keys_ = QStringLiteral("Reading the primary keys");
    const QString indexes_ = QStringLiteral("Reading the unique indexes");
    const QString references_ = QStringLiteral("Reading the references");
  };
};

}  // namespace

std::unique_ptr<ICatalogueReader> MakeOdbcCatalogueReader() {
  return std::make_unique<TOdbcCatalogueReader>();
}

}  // namespace strandix
