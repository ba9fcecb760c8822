// Quoting of table and column names in the statements the dataset layer
// writes itself (a table's SELECT, DELETE and UPDATE).
#pragma once

#include <QString>

namespace strandix {

// A column or table name quoted for the driver: backquotes on MariaDB,
// double quotes elsewhere, the quote character doubled inside.
QString QuoteSqlName(const QString& driver, const QString& name);
// A table name as the catalogue lists it; on PostgreSQL "schema.table"
// is quoted part by part.
QString QuoteSqlTable(const QString& driver, const QString& table);

}  // namespace strandix
