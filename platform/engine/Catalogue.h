// The structure facts a database reports about its user tables, read in a
// few set-based queries per database (never one round trip per table).
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

class QSqlDatabase;

namespace strandix {

struct TCatalogueField {
  QString name;
  quint8 typeCode = 0;  // 0..29, from the declared type (ftString = 1 ...)
  bool required = false;
  quint16 width = 0;  // display width in characters
};

struct TCatalogueForeignKey {
  QString masterTable;                        // as the table list names it
  QList<QPair<QString, QString>> fieldPairs;  // (dependent field, master field), key order
};

struct TCatalogueTable {
  QString name;                   // as listed (schema-qualified when outside the search path)
  QList<TCatalogueField> fields;  // table order
  QList<TCatalogueForeignKey> foreignKeys;  // order reported by the engine
  QStringList keyFields;                    // primary key, else first unique index; key order
  // The schema part of a schema-qualified name: name is schema + "." + the
  // table's own name. Empty when name is the table's own name, which may
  // hold full stops of its own.
  QString schema;
};

// The table's own name, without its schema part.
inline QString OwnTableName(const TCatalogueTable& t) {
  return t.schema.isEmpty() ? t.name : t.name.mid(t.schema.size() + 1);
}

class ICatalogueReader {
 public:
  virtual ~ICatalogueReader() = default;
  // User tables in the engine's order, no views, no system tables.
  virtual QStringList tableNames(QSqlDatabase& db) = 0;
  // The whole catalogue in a few queries.
  virtual QList<TCatalogueTable> readAll(QSqlDatabase& db) = 0;
  // One table's facts, as readAll gives them, from queries about that table
  // alone. The table is named as readAll lists it: that spelling first,
  // then as the engine folds case. The name is bound to the statements,
  // never written into them. Nothing when there is no such table.
  virtual std::optional<TCatalogueTable> readTable(QSqlDatabase& db, const QString& name) = 0;
  // Statements sent by the last call (for measurements and checks).
  int queriesRun() const { return queriesRun_; }

 protected:
  int queriesRun_ = 0;
};

}  // namespace strandix
