/*
 * Builds and takes apart the texts that name view tree nodes and select-list columns: aliases
 * "t<n>", table keys joined by " : ", and column keys joined by ".".
 */
#include "components/compose/NodeKeys.h"

#include "components/model/StrandixError.h"
#include "components/model/StructureRecords.h"
#include "components/model/TextHelpers.h"

namespace strandix {

namespace {
// Both node key forms write this separator, and AliasOfKey searches for it, so keys written with
// any other separator no longer give back their alias.
const QString kTableSep = QStringLiteral(" : ");
}

QString RootNodeKey(const QString& alias, const QString& tableName) {
  return alias + kTableSep + tableName.toUpper();
}

QString MasterNodeKey(const QString& alias, const TMasterTableNode* entry) {
  QStringList depFields;
  for (const TMasterLinkNode* l = entry->Links; l; l = l->Next) depFields << l->DepField.toLower();
  return alias + kTableSep + entry->TableName.toUpper() + QStringLiteral(" (") +
         depFields.join(QStringLiteral(", ")) + QStringLiteral(")");
}

QString FieldKey(const QString& alias, const QString& fieldName) {
  return alias + QLatin1Char('.') + fieldName;
}

QString AliasOfKey(const QString& key) { return TextBefore(key, kTableSep); }

QString AliasOfNode(const TTVNode* node) {
  // An AliasNumber of 0 means the node has none, so the alias is taken from its key instead.
  return node->AliasNumber ? AliasText(node->AliasNumber) : AliasOfKey(node->InternalName);
}

QString AliasOfColumn(const QString& columnKey) {
  return TextBefore(columnKey, QStringLiteral("."));
}

QString FieldOfColumn(const QString& columnKey) {
  return TextAfter(columnKey, QStringLiteral("."));
}

int AliasNumber(const QString& alias) {
  bool ok = false;
  // Only the first character is skipped, whatever it is: "t12" and "x12" both give 12. An empty
  // text or a bare "t" leaves nothing that reads as an integer, so it throws.
  const int n = alias.mid(1).toInt(&ok);
  if (!ok)
    throw EStrandixError(QStringLiteral("'") + alias.mid(1) +
                         QStringLiteral("' is not a valid integer value (table alias '") + alias +
                         QStringLiteral("')"));
  return n;
}

QString AliasText(int number) { return QStringLiteral("t") + QString::number(number); }

QString MasterEntryId(const TMasterTableNode* entry) { return QString::number(entry->Identity); }

}  // namespace strandix
