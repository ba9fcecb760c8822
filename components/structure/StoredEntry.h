// What the store holds of the structure component's current cache entry, as
// the component last read or wrote it. A save compares the model with it and
// writes only the options and tables that differ.
#pragma once

#include <QString>
#include <QVector>

#include "components/model/StructureRecords.h"

namespace strandix {

// The option values an entry holds, in their stored order.
struct TStoredOptions {
  bool showPrimaryKeyFields = true;
  bool showForeignKeyFields = true;
  bool preFiltered = false;
  bool selection = false;
  bool showTree = true;
  bool treeLocked = false;
  bool showSQL = false;
  bool outerJoin = true;
  bool extended = false;
  bool operator==(const TStoredOptions&) const = default;
};

struct TStoredTable {
  const TDepTableNode* record = nullptr;
  QString keyName;     // its key under "Tables"
  quint64 digest = 0;  // of everything written under that key
};

struct TStoredEntry {
  // False when the store may hold anything for this database: the next
  // save writes the entry whole.
  bool known = false;
  QString cacheKey;
  TStoredOptions options;
  QVector<TStoredTable> tables;  // in list order
};

// The digest of what a save writes for the table under that key.
quint64 TableEntryDigest(const QString& keyName, const TDepTableNode* table);
// The entry a save would leave for this model.
TStoredEntry StoredEntryOf(const TDepTableNode* tables, const QString& cacheKey,
                           const TStoredOptions& options);

}  // namespace strandix
