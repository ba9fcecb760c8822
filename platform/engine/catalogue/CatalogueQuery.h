// Running one catalogue statement and naming the database when it fails.
#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include "platform/engine/Catalogue.h"

namespace strandix {

// Executes sql forward-only with the bound values, counts it in counter and
// raises EDBEngineError naming the database when the server refuses it.
QSqlQuery RunCatalogueQuery(QSqlDatabase& db, const QString& sql, int& counter,
                            const QVariantList& bound = {});

// The table named name in tables, compared without regard to case.
TCatalogueTable* FindCatalogueTable(QList<TCatalogueTable>& tables, const QString& name);

}  // namespace strandix
