// Running one catalogue statement and naming the database when it fails.
#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include "platform/engine/Catalogue.h"

namespace strandix {

// Executes sql forward-only with the bound values, counts it in counter and
// raises EDBEngineError naming the database when the server refuses it.
QSqlQuery RunCatalogueQuery(QSqlDatabase& db, const QString& sql, int& counter,
                            const QVariantList& bound = {});

// Finds tables by name without regard to case in constant time (catalogues
// of tens of thousands of tables are read row by row).
class TTableLookup {
 public:
  // Engines whose names differ by case only (PostgreSQL, MariaDB on Linux)
  // look names up with case.
  explicit TTableLookup(QList<TCatalogueTable>& tables,
                        Qt::CaseSensitivity cs = Qt::CaseInsensitive);
  TCatalogueTable* find(const QString& name) const;

 private:
  QList<TCatalogueTable>& tables_;
  Qt::CaseSensitivity cs_;
  QHash<QString, qsizetype> index_;
};

// Reads foreign-key rows ordered by table, constraint and key position, with
// the columns (table, constraint, master table, dependent field, master
// field), and appends one reference per constraint to its table.
void AppendForeignKeys(QSqlQuery& rows, const TTableLookup& tables);

// A table list whose tables have no fields, keys or references yet.
QList<TCatalogueTable> EmptyTables(const QStringList& names);

// A reader that takes the catalogue in four set-based passes over all
// tables: names, then fields, keys and references filled in by name.
class TSetBasedCatalogueReader : public ICatalogueReader {
 public:
  QStringList tableNames(QSqlDatabase& db) override {
    queriesRun_ = 0;
    return readTableNames(db);
  }

  QList<TCatalogueTable> readAll(QSqlDatabase& db) override {
    queriesRun_ = 0;
    QList<TCatalogueTable> tables = EmptyTables(readTableNames(db));
    const TTableLookup lookup(tables, Qt::CaseSensitive);
    readFields(db, lookup);
    readKeys(db, lookup);
    readForeignKeys(db, lookup);
    return tables;
  }

 protected:
  virtual QStringList readTableNames(QSqlDatabase& db) = 0;
  virtual void readFields(QSqlDatabase& db, const TTableLookup& tables) = 0;
  virtual void readKeys(QSqlDatabase& db, const TTableLookup& tables) = 0;
  virtual void readForeignKeys(QSqlDatabase& db, const TTableLookup& tables) = 0;
};

}  // namespace strandix
