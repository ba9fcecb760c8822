/*
 * Walks the structure's linked lists (tables, each table's fields and masters, each master's link
 * pairs) and writes one line per table, field and master.
 */
#include "tools/strandix/StructureText.h"

#include <QStringList>

namespace strandix::cli {

void WriteStructureText(const TDepTableNode* tables, QTextStream& out) {
  for (const TDepTableNode* t = tables; t; t = t->Next) {
    out << "TABLE " << t->TableName << "\n";
    for (const TDepFieldNode* f = t->Fields; f; f = f->Next)
      out << "  FIELD " << f->FieldName << " type=" << f->FieldType << " width=" << f->Width
          << " required=" << int(f->Required) << " pk=" << int(f->PrimaryKey)
          << " fk=" << int(f->ForeignKey) << " link=" << int(f->LinkKey) << "\n";
    for (const TMasterTableNode* r = t->MasterTables; r; r = r->Next) {
      QStringList deps, masts;
      // Link pairs are gathered first so the dependent fields and their master fields print as two
      // lists in the same link order.
      for (const TMasterLinkNode* l = r->Links; l; l = l->Next) {
        deps.append(l->DepField);
        masts.append(l->MastField);
      }
      out << "  MASTER " << r->TableName << " (" << deps.join(", ") << ") -> (" << masts.join(", ")
          << ")\n";
    }
  }
}

}  // namespace strandix::cli
