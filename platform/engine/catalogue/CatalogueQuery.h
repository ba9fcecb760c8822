// Running one catalogue statement and naming the database when it fails.
#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <unordered_map>

#include "platform/engine/Catalogue.h"
#include "platform/engine/NameCase.h"

namespace strandix {

// Executes sql forward-only with the bound values, counts it in counter and
// raises EDBEngineError naming the database when the server refuses it.
QSqlQuery RunCatalogueQuery(QSqlDatabase& db, const QString& sql, int& counter,
                            const QVariantList& bound = {});

// Raises EDBEngineError: reading db's catalogue failed for what the server
// said.
[[noreturn]] void RaiseCatalogueError(const QSqlDatabase& db, const QString& server);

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
  std::unordered_map<QString, qsizetype, TNameHash> exact_;
  std::unordered_map<QString, qsizetype, TNameHash> folded_;
};

// Reads foreign-key rows ordered by table, constraint and key position, with
// the columns (table, constraint, master table, dependent field, master
// field), and appends one reference per constraint to its table.
void AppendForeignKeys(QSqlQuery& rows, const TTableLookup& tables);

// A table list whose tables have no fields, keys or references yet.
QList<TCatalogueTable> EmptyTables(const QStringList& names);

// Which tables a catalogue statement is about: every user table, or the one
// of a name, which the statement compares with a bound value.
struct TTableFilter {
  bool one = false;
  QString name;
  // The bound values of a statement whose text holds the condition `times`
  // times.
  QVariantList bound(int times = 1) const {
    QVariantList values;
    for (int i = 0; one && i < times; ++i) values << name;
    return values;
  }
  // text when the statement is about one table, else nothing.
  QString condition(const QString& text) const { return one ? text : QString(); }
};

// A reader that takes the catalogue in four set-based passes over all
// tables: names, then fields, keys and references filled in by name (with
// case: the engines it serves keep names that differ in case apart). One
// table is read by the same passes, narrowed to its name.
class TSetBasedCatalogueReader : public ICatalogueReader {
 public:
  QStringList tableNames(QSqlDatabase& db) override {
    queriesRun_ = 0;
    QStringList names;
    for (const TCatalogueTable& t : readTables(db, {})) names << t.name;
    return names;
  }

  QList<TCatalogueTable> readAll(QSqlDatabase& db) override {
    queriesRun_ = 0;
    return read(db, {});
  }

  std::optional<TCatalogueTable> readTable(QSqlDatabase& db, const QString& name) override {
    queriesRun_ = 0;
    QList<TCatalogueTable> tables = read(db, {true, name});
    if (tables.isEmpty()) return std::nullopt;
    return tables.first();
  }

 protected:
  // The tables in list order with their names (and schema parts), nothing more.
  virtual QList<TCatalogueTable> readTables(QSqlDatabase& db, const TTableFilter& filter) = 0;
  virtual void readFields(QSqlDatabase& db, const TTableLookup& tables,
                          const TTableFilter& filter) = 0;
  virtual void readKeys(QSqlDatabase& db, const TTableLookup& tables,
                        const TTableFilter& filter) = 0;
  virtual void readForeignKeys(QSqlDatabase& db, const TTableLookup& tables,
                               const TTableFilter& filter) = 0;

 private:
  QList<TCatalogueTable> read(QSqlDatabase& db, const TTableFilter& filter) {
    QList<TCatalogueTable> tables = readTables(db, filter);
    if (tables.isEmpty()) return tables;
    const TTableLookup lookup(tables);
    readFields(db, lookup, filter);
    readKeys(db, lookup, filter);
    readForeignKeys(db, lookup, filter);
    return tables;
  }
};

}  // namespace strandix
