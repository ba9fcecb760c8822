#include "platform/engine/catalogue/CatalogueQuery.h"

#include <QSqlError>

#include "platform/engine/Cancel.h"
#include "platform/engine/EngineErrors.h"

namespace strandix {

QSqlQuery RunCatalogueQuery(QSqlDatabase& db, const QString& sql, int& counter,
                            const QVariantList& bound) {
  QSqlQuery query(db);
  query.setForwardOnly(true);
  ++counter;
  // Catalogue values are names and numbers, bound as they are.
  if (!ExecStoppable(db, query, sql, bound, nullptr)) {
    const QString server = query.lastError().text().trimmed();
    const QString name = db.databaseName();
    throw EDBEngineError(
        QStringLiteral("Reading the catalogue of database '%1' failed: %2").arg(name, server),
        server);
  }
  return query;
}

TTableLookup::TTableLookup(QList<TCatalogueTable>& tables, TNameCase rule)
    : tables_(tables), rule_(rule) {
  // The first table of a name wins.
  for (qsizetype i = 0; i < tables.size(); ++i) {
    if (!exact_.contains(tables[i].name)) exact_.insert(tables[i].name, i);
    if (rule == TNameCase::Sensitive) continue;
    const QString folded = FoldName(tables[i].name, rule);
    if (!folded_.contains(folded)) folded_.insert(folded, i);
  }
}

TCatalogueTable* TTableLookup::find(const QString& name) const {
  if (const auto it = exact_.constFind(name); it != exact_.constEnd()) return &tables_[*it];
  if (rule_ == TNameCase::Sensitive) return nullptr;
  const auto it = folded_.constFind(FoldName(name, rule_));
  return it == folded_.constEnd() ? nullptr : &tables_[*it];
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
    if (!t) continue;
    // Constraint names repeat across tables on some engines: a reference
    // starts wherever the table or the constraint changes.
    if (rows.value(0).toString() != table || rows.value(1).toString() != constraint) {
      table = rows.value(0).toString();
      constraint = rows.value(1).toString();
      t->foreignKeys.append({rows.value(2).toString(), {}});
    }
    t->foreignKeys.last().fieldPairs.append({rows.value(3).toString(), rows.value(4).toString()});
  }
}

}  // namespace strandix
