// The plain-text form of a structure model, one item a line:
//   TABLE ORDERS
//     FIELD ORDER_NO type=3 width=11 required=1 pk=1 fk=0 link=1
//     MASTER CUSTOMER (CUST_NO) -> (CUST_NO)
#pragma once

#include <QTextStream>

#include "components/model/StructureRecords.h"

namespace strandix::cli {

void WriteStructureText(const TDepTableNode* tables, QTextStream& out);

}  // namespace strandix::cli
