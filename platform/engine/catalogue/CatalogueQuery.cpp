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

TCatalogueTable* FindCatalogueTable(QList<TCatalogueTable>& tables, const QString& name) {
  for (TCatalogueTable& t : tables)
    if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
  return nullptr;
}

}  // namespace strandix
