/*
 * Runs catalogue statements forward-only and raises an engine error that names the database when
 * the server refuses one. Builds a name lookup over a caller's table list, trying the exact
 * spelling first and then the folded name. Makes table lists that hold only names, and groups
 * foreign-key rows into one reference per constraint. The lookup keeps a reference to the list and
 * indexes into it, so the list must outlive the lookup and must not be reordered while the lookup
 * is in use.
 */
#include "platform/engine/catalogue/CatalogueQuery.h"

#include <QSqlError>

#include "platform/engine/Cancel.h"
#include "platform/engine/EngineErrors.h"

namespace strandix {

QSqlQuery RunCatalogueQuery(QSqlDatabase& db, const QString& sql, int& counter,
                            const QVariantList& bound) {
  QSqlQuery query(db);
  query.setForwardOnly(true);
  // The count goes up before the statement runs, so a refused statement is counted too.
  ++counter;
  // Catalogue values are names and numbers, bound as they are.
  if (!ExecStoppable(db, query, sql, bound, nullptr))
    RaiseCatalogueError(db, query.lastError().text().trimmed());
  return query;
}

void RaiseCatalogueError(const QSqlDatabase& db, const QString& server) {
  throw EDBEngineError(QStringLiteral("Reading the catalogue of database '%1' failed: %2")
                           .arg(db.databaseName(), server),
                       server);
}

TTableLookup::TTableLookup(QList<TCatalogueTable>& tables, TNameCase rule)
    : tables_(tables), rule_(rule) {
  // The first table of a name wins.
  exact_.reserve(size_t(tables.size()));
  // The folded map is built only for a rule that is not Sensitive, and find consults it only then.
  if (rule != TNameCase::Sensitive) folded_.reserve(size_t(tables.size()));
  for (qsizetype i = 0; i < tables.size(); ++i) {
    exact_.emplace(tables[i].name, i);
    // emplace leaves an existing key alone, so with a folding rule, two names that fold to the
    // same text keep the earlier table's position.
    if (rule != TNameCase::Sensitive) folded_.emplace(FoldName(tables[i].name, rule), i);
  }
}

TCatalogueTable* TTableLookup::find(const QString& name) const {
  // An exact match wins even when an earlier table folds to the same text; "Orders" finds Orders,
  // not a preceding ORDERS.
  if (const auto it = exact_.find(name); it != exact_.end()) return &tables_[it->second];
  if (rule_ == TNameCase::Sensitive) return nullptr;
  const auto it = folded_.find(FoldName(name, rule_));
  // The pointer is into the list given at construction, so appending to that list may leave it
  // dangling.
  return it == folded_.end() ? nullptr : &tables_[it->second];
}

QList<TCatalogueTable> EmptyTables(const QStringList& names) {
  QList<TCatalogueTable> tables;
  tables.reserve(names.size());
  for (const QString& n : names) tables.append({n, {}, {}, {}, {}});
  return tables;
}

void AppendForeignKeys(QSqlQuery& rows, const TTableLookup& tables) {
  QString table, constraint;
  while (rows.next()) {
    TCatalogueTable* t = tables.find(rows.value(0).toString());
    // Rows of tables missing from the lookup are skipped without changing the remembered table and
    // constraint.
    if (!t) continue;
    // Constraint names repeat across tables on some engines: a reference
    // starts wherever the table or the constraint changes.
    if (rows.value(0).toString() != table || rows.value(1).toString() != constraint) {
      table = rows.value(0).toString();
      constraint = rows.value(1).toString();
      t->foreignKeys.append({rows.value(2).toString(), {}});
    }
    // Each row adds one field pair to the newest reference, so rows (ORDERS, FK1, CUSTOMERS,
    // CUST_ID, ID) and (ORDERS, FK1, CUSTOMERS, REGION, REGION) make one reference with two pairs.
    t->foreignKeys.last().fieldPairs.append({rows.value(3).toString(), rows.value(4).toString()});
  }
}

}  // namespace strandix
