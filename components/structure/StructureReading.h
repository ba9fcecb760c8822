// Building the model's records from the catalogue's facts.
#pragma once

#include <QStringList>

#include "components/shared/StructureRecords.h"
#include "platform/engine/Catalogue.h"

namespace strandix {

// One table record with its fields, master-table references and key flags
// (PrimaryKey, ForeignKey; LinkKey needs the whole list).
TDepTableNode* ReadTableStructure(const TCatalogueTable& facts);
// The references in the order the catalogue reports them, Prev/Next chained.
TMasterTableNode* NewMasterTables(const QList<TCatalogueForeignKey>& foreignKeys);
// Marks the fields named by the key (compared with case), in any key order.
void MarkPrimaryKeys(TDepTableNode* table, const QStringList& keyFields);
// Marks the fields that are a dependent field of any reference (any case).
void MarkForeignKeys(TDepTableNode* table);

}  // namespace strandix
