#include "platform/engine/catalogue/CatalogueQuery.h"

#include <QSqlError>

#include "platform/engine/EngineErrors.h"

namespace strandix {

QSqlQuery RunCatalogueQuery(QSqlDatabase& db, const QString& sql, int& counter,
                            const QVariantList& bound) {
  QSqlQuery query(db);
  query.setForwardOnly(true);
  ++counter;
  bool ok = false;
  if (bound.isEmpty()) {
    ok = query.exec(sql);
  } else {
    ok = query.prepare(sql);
    for (const QVariant& v : bound) query.addBindValue(v);
    ok = ok && query.exec();
  }
  if (!ok) {
    const QString server = query.lastError().text().trimmed();
    const QString name = db.databaseName();
    throw EDBEngineError(
        QStringLiteral("Reading the catalogue of database '%1' failed: %2").arg(name, server),
        server);
  }
  return query;
}

TTableLookup::TTableLookup(QList<TCatalogueTable>& tables, Qt::CaseSensitivity cs)
    : tables_(tables), cs_(cs) {
  for (qsizetype i = 0; i < tables.size(); ++i)
    index_.insert(cs == Qt::CaseSensitive ? tables[i].name : tables[i].name.toLower(), i);
}

TCatalogueTable* TTableLookup::find(const QString& name) const {
  const auto it = index_.constFind(cs_ == Qt::CaseSensitive ? name : name.toLower());
  return it == index_.constEnd() ? nullptr : &tables_[*it];
}

QList<TCatalogueTable> EmptyTables(const QStringList& names) {
  QList<TCatalogueTable> tables;
  tables.reserve(names.size());
  for (const QString& n : names) tables.append({n, {}, {}, {}});
  return tables;
}

}  // namespace strandix
