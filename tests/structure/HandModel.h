// Models built from catalogue facts written by hand, for tests that need no
// database.
#pragma once

#include <QList>

#include "components/model/StructureRecords.h"
#include "platform/engine/Catalogue.h"

namespace strandix::testing {

TCatalogueField Field(const QString& name, int type = 3, bool required = false, int width = 11);
TCatalogueForeignKey ForeignKey(const QString& master, const QList<QPair<QString, QString>>& pairs);
// CUSTOMER <- ORDERS (two references) <- ITEMS -> PART (two-pair key).
QList<TCatalogueTable> SampleFacts();
TTableList BuildModel(const QList<TCatalogueTable>& facts);

}  // namespace strandix::testing
