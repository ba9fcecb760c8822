// The structure model: plain records chained in significant order (the order
// they were read from the database or the cache, and are written back in).
// Records are allocated with new, one by one, and released only through the
// Free... functions below, which release everything a record owns.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "components/model/TreeNode.h"
#include "platform/engine/NameCase.h"

namespace strandix {

// One field pair of a foreign key.
struct TMasterLinkNode {
  QString DepField;   // field of the dependent table
  QString MastField;  // the corresponding field of the master table
  TMasterLinkNode* Next = nullptr;
};

// A tree saved for one navigation context (FromSt, WhereSt, TableName
// compared exactly).
struct TListTVNode {
  QString FromSt;
  QString WhereSt;
  QString TableName;
  TTVNode* Tree = nullptr;  // owned
  TListTVNode* Next = nullptr;
};

// One foreign key of a table to its master table. The master is found by
// name (FindTable) whenever the reference is followed.
struct TMasterTableNode {
  QString TableName;
  bool AlreadyDone = false;  // transient mark of the record edit form; stored as is
  QString DependentLinkName;
  TListTVNode* TreeList = nullptr;  // owned
  QString ReferenceConstraint;
  TMasterLinkNode* Links = nullptr;  // owned, key order, never empty
  TMasterTableNode* Prev = nullptr;
  TMasterTableNode* Next = nullptr;
};

struct TDepFieldNode {
  QString FieldName;
  QString FieldLabel;
  quint8 FieldType = 0;  // TFieldType
  bool Required = false;
  quint16 Width = 0;
  bool PrimaryKey = false;
  bool ForeignKey = false;
  bool LinkKey = false;
  TDepFieldNode* Next = nullptr;
};

struct TDepTableNode {
  QString TableName;  // as the catalogue lists it, "schema.table" outside the default schema
  // The schema part of a schema-qualified TableName, which is Schema + "." +
  // the table's own name; empty when TableName is the table's own name
  // (which may hold full stops of its own).
  QString Schema;
  QStringList OrderFields;  // the last sort items a view used
  bool OrderDesc = false;
  TTVNode* Tree = nullptr;  // owned
  TDepFieldNode* Fields = nullptr;
  quint8 PassCount = 0;  // only while a view builds a tree
  TMasterTableNode* MasterTables = nullptr;
  TDepTableNode* Next = nullptr;
};

// The table's own name: TableName without its schema part.
inline QString OwnTableName(const TDepTableNode* table) {
  return table->Schema.isEmpty() ? table->TableName
                                 : table->TableName.mid(table->Schema.size() + 1);
}

// The field of table that name names: the field of that very spelling,
// else the first the engine reads as the same name; nullptr when none.
TDepFieldNode* FieldNamed(const TDepTableNode* table, const QString& name, TNameCase rule);

void FreeTreeList(TListTVNode* first);
void FreeLinks(TMasterLinkNode* first);
void FreeMasterTables(TMasterTableNode* first);
void FreeFields(TDepFieldNode* first);
// Releases one table record with everything it owns (not its Next).
void FreeTable(TDepTableNode* table);
// Releases a whole table list.
void FreeTableList(TDepTableNode* first);

// Appending to the singly linked lists keeps their order; the tail is kept
// by the caller so that building a list stays linear.
template <typename Node>
void AppendNode(Node*& head, Node*& tail, Node* node) {
  if (tail)
    tail->Next = node;
  else
    head = node;
  tail = node;
}

}  // namespace strandix
