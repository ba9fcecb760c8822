// Building the model's records from the catalogue's facts.
#pragma once

#include <QStringList>

#include "components/model/StructureRecords.h"
#include "platform/engine/Catalogue.h"

namespace strandix {

// One table record with its fields, master-table references and key flags
// (PrimaryKey, ForeignKey; LinkKey needs the whole list). Names the
// catalogue gives for a key or a reference find their field by their exact
// spelling first, then as the engine folds case (fieldCase).
TOwned<TDepTableNode> ReadTableStructure(const TCatalogueTable& facts,
                                         TNameCase fieldCase = TNameCase::AsciiInsensitive);
// The references in the order the catalogue reports them, Prev/Next chained.
TOwned<TMasterTableNode> NewMasterTables(const QList<TCatalogueForeignKey>& foreignKeys);
// Marks the fields the key names, in any key order.
void MarkPrimaryKeys(TDepTableNode* table, const QStringList& keyFields, TNameCase fieldCase);
// Marks the fields that are a dependent field of any reference.
void MarkForeignKeys(TDepTableNode* table, TNameCase fieldCase);

}  // namespace strandix
