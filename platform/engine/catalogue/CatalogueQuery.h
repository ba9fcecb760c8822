// Running one catalogue statement and naming the database when it fails.
#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include "platform/engine/Catalogue.h"
#include "platform/engine/NameCase.h"

namespace strandix {

// Executes sql forward-only with the bound values, counts it in counter and
// raises EDBEngineError naming the database when the server refuses it.
QSqlQuery RunCatalogueQuery(QSqlDatabase& db, const QString& sql, int& counter,
                            const QVariantList& bound = {});

// Finds tables by name in constant time (catalogues of tens of thousands of
// tables are read row by row): the exact spelling first, then, where the
// engine folds case, the first table whose name folds to the same text.
class TTableLookup {
 public:
  explicit TTableLookup(QList<TCatalogueTable>& tables, TNameCase rule = TNameCase::Sensitive);
  TCatalogueTable* find(const QString& name) const;

 private:
  QList<TCatalogueTable>& tables_;
  TNameCase rule_;
  QHash<QString, qsizetype> exact_;
  QHash<QString, qsizetype> folded_;
};

// Reads foreign-key rows ordered by table, constraint and key position, with
// the columns (table, constraint, master table, dependent field, master
// field), and appends one reference per constraint to its table.
void AppendForeignKeys(QSqlQuery& rows, const TTableLookup& tables);

// A table list whose tables have no fields, keys or references yet.
QList<TCatalogueTable> EmptyTables(const QStringList& names);

// A reader that takes the catalogue in four set-based passes over all
// tables: names, then fields, keys and references filled in by name (with
// case: the engines it serves keep names that differ in case apart).
class TSetBasedCatalogueReader : public ICatalogueReader {
 public:
  QStringList tableNames(QSqlDatabase& db) override {
    queriesRun_ = 0;
    QStringList names;
    for (const TCatalogueTable& t : readTables(db)) names << t.name;
    return names;
  }

  QList<TCatalogueTable> readAll(QSqlDatabase& db) override {
    queriesRun_ = 0;
    QList<TCatalogueTable> tables = readTables(db);
    const TTableLookup lookup(tables);
    readFields(db, lookup);
    readKeys(db, lookup);
    readForeignKeys(db, lookup);
    return tables;
  }

 protected:
  // The tables in list order with their names (and schema parts), nothing more.
  virtual QList<TCatalogueTable> readTables(QSqlDatabase& db) = 0;
  virtual void readFields(QSqlDatabase& db, const TTableLookup& tables) = 0;
  virtual void readKeys(QSqlDatabase& db, const TTableLookup& tables) = 0;
  virtual void readForeignKeys(QSqlDatabase& db, const TTableLookup& tables) = 0;
};

}  // namespace strandix
