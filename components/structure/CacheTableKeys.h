// The keys of a cache entry's tables under "Tables". The store compares key
// names without regard to case and reads "\" as a step down, so a table whose
// name has a twin differing only in case (or holds a "\", or is empty) cannot
// be keyed by its name: it gets a key of its own, NAME~n ("\" written as
// "/"), and its exact name goes into that key's text value "TableName".
// Every other table keeps its name as its key, as entries always had it.
#pragma once

#include <QString>
#include <QStringList>

#include "components/model/StructureRecords.h"

namespace strandix {

namespace cache {
inline const QString TableNameValue = QStringLiteral("TableName");
// The schema part of a table name with a full stop ("" when the full stop
// belongs to the table's own name).
inline const QString SchemaValue = QStringLiteral("Schema");
}  // namespace cache

// One key per table, in list order, no two the same name to the store.
QStringList TableKeyNames(const TDepTableNode* tables);

}  // namespace strandix
