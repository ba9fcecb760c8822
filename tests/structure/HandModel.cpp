/*
 * Builds structure models from catalogue facts written out in code, so tests can exercise the
 * model without opening a database. Field and ForeignKey fill one catalogue record each.
 * SampleFacts wires four tables together: CUSTOMER is referenced twice by ORDERS, and ITEMS refers
 * to ORDERS and to PART through a two-field key. BuildModel turns each fact into a table node with
 * ReadTableStructure and chains the nodes in the order the facts are given, so list order in the
 * model is fact order.
 */
#include "HandModel.h"

#include "components/structure/StructureReading.h"

namespace strandix::testing {

TCatalogueField Field(const QString& name, int type, bool required, int width) {
  TCatalogueField f;
  f.name = name;
  // The type code is narrowed to quint8 and the width to quint16, so a value above 255 or 65535
  // wraps instead of being rejected.
  f.typeCode = quint8(type);
  f.required = required;
  f.width = quint16(width);
  return f;
}

TCatalogueForeignKey ForeignKey(const QString& master,
                                const QList<QPair<QString, QString>>& pairs) {
  TCatalogueForeignKey fk;
  fk.masterTable = master;
  fk.fieldPairs = pairs;
  return fk;
}

QList<TCatalogueTable> SampleFacts() {
  // The brace order is: table name, fields, foreign keys, primary-key field names, then a last
  // member left empty in every sample table.
  TCatalogueTable customer{
      "CUSTOMER", {Field("CUST_NO", 3, true), Field("NAME", 1, true, 30)}, {}, {"CUST_NO"}, {}};
  // The key is declared as (PART_B, PART_A), the reverse of field order, so tests can check that
  // key flags and link pairs do not depend on that order.
  TCatalogueTable part{"PART",
                       {Field("PART_A", 3, true), Field("PART_B", 3, true), Field("DESCR", 1)},
                       {},
                       {"PART_B", "PART_A"},
                       {}};
  // ORDERS has two separate references to CUSTOMER, one through CUST_NO and one through SHIP_TO,
  // giving two master entries for the same table.
  TCatalogueTable orders{"ORDERS",
                         {Field("ORDER_NO", 3, true), Field("CUST_NO", 3, true), Field("SHIP_TO"),
                          Field("ORDER_DATE", 9, false, 10)},
                         {ForeignKey("CUSTOMER", {{"CUST_NO", "CUST_NO"}}),
                          ForeignKey("CUSTOMER", {{"SHIP_TO", "CUST_NO"}})},
                         {"ORDER_NO"},
                         {}};
  TCatalogueTable items{"ITEMS",
                        {Field("ORDER_NO", 3, true), Field("ITEM_NO", 3, true),
                         Field("PART_A", 3, true), Field("PART_B", 3, true), Field("QTY")},
                        {ForeignKey("ORDERS", {{"ORDER_NO", "ORDER_NO"}}),
                         ForeignKey("PART", {{"PART_B", "PART_B"}, {"PART_A", "PART_A"}})},
                        {"ORDER_NO", "ITEM_NO"},
                        {}};
  return {customer, part, orders, items};
}

TTableList BuildModel(const QList<TCatalogueTable>& facts) {
  TChainBuilder<TDepTableNode> tables;
  // Append keeps fact order, and Take hands the finished chain to the caller as a TTableList.
  for (const TCatalogueTable& t : facts) tables.Append(ReadTableStructure(t));
  return tables.Take();
}

}  // namespace strandix::testing
