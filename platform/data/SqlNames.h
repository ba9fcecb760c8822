// Quoting of table and column names in the statements the dataset layer
// writes itself (a table's SELECT, DELETE and UPDATE).
#pragma once

#include <QString>

#include "platform/engine/Catalogue.h"

namespace strandix {

// A column or table name quoted for the driver: backquotes on MariaDB,
// double quotes elsewhere, the quote character doubled inside.
QString QuoteSqlName(const QString& driver, const QString& name);
// A table as the catalogue lists it: a schema part and the table's own name
// quoted one by one.
QString QuoteSqlTable(const QString& driver, const TCatalogueTable& table);

}  // namespace strandix
