// Lookups of the structure model by name, by tree and by tree item.
#include "components/model/StrandixError.h"
#include "components/model/TextHelpers.h"
#include "components/structure/DBStruct.h"
#include "platform/engine/Drivers.h"

namespace strandix {

// Driver() decides the case rule for table names, and FieldNameCase below does the same for field
// names; with no driver both fall back to AsciiInsensitive.
TNameCase TDBStruct::TableNameCase() const {
  const TDriverInfo* driver = Driver();
  return driver ? driver->tableNameCase : TNameCase::AsciiInsensitive;
}

TNameCase TDBStruct::FieldNameCase() const {
  const TDriverInfo* driver = Driver();
  return driver ? driver->fieldNameCase : TNameCase::AsciiInsensitive;
}

// The lookup goes through tableIndex_, which is rebuilt whenever Tables() has a different head or
// the case rule has changed. A miss throws EStrandixError rather than returning null, so callers
// never test the result.
TDepTableNode* TDBStruct::FindTable(const QString& tableName) const {
  if (TDepTableNode* t = tableIndex_.find(Tables(), tableName, TableNameCase())) return t;
  throw EStrandixError(QStringLiteral("Table '") + tableName + QStringLiteral("' not found") +
                       LineBreak + QStringLiteral("Try to read structure again."));
}

// A missing table throws from FindTable before any field is looked up, so the message then names
// the table, not the field.
TDepFieldNode* TDBStruct::FindField(const QString& tableName, const QString& fieldName) const {
  if (TDepFieldNode* f = FieldNamed(FindTable(tableName), fieldName, FieldNameCase())) return f;
  throw EStrandixError(QStringLiteral("Field '") + fieldName +
                       QStringLiteral("' not found in table ") + tableName);
}

// table must not be null, since the error message reads its TableName.
TDepFieldNode* TDBStruct::FindField(const TDepTableNode* table, const QString& fieldName) const {
  if (TDepFieldNode* f = FieldNamed(table, fieldName, FieldNameCase())) return f;
  throw EStrandixError(QStringLiteral("Field '") + fieldName +
                       QStringLiteral("' not found in table ") + table->TableName);
}

// A walk of the table list that compares pointers, so a table is found only by the very node
// stored as its Tree.
TDepTableNode* TDBStruct::FindTableByTree(const TTVNode* node) const {
  if (!node) return nullptr;  // a table without a tree is no match for "no tree"
  for (TDepTableNode* t = Tables(); t; t = t->Next)
    if (t->Tree == node) return t;
  return nullptr;
}

QString TDBStruct::TableNameOfTree(const TTVNode* node) const {
  const TDepTableNode* t = FindTableByTree(node);
  return t ? t->TableName : QString();
}

// TreeItemData and NodeOfTreeItem are inverses: the node pointer goes into the item's QVariant and
// comes back out as the same pointer.
QVariant TDBStruct::TreeItemData(TTVNode* node) { return QVariant::fromValue(node); }

TTVNode* TDBStruct::NodeOfTreeItem(const QVariant& itemData) { return itemData.value<TTVNode*>(); }

}  // namespace strandix
