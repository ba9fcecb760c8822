// A node of a master-table tree. Trees hang from the structure model (a
// table's Tree, a navigation context's Tree) and are shown by the views'
// tree controls, whose items point at their node. A node owns its first
// child and its following siblings; release with FreeTree, or hold it
// through a TOwnedTree (StructureRecords.h).
#pragma once

#include <QString>
#include <QtGlobal>

namespace strandix {

struct TDepTableNode;
struct TMasterTableNode;

// StateIndex values: node kind and state, also the tree control's images.
enum TNodeState : qint8 {
  nsMasterChecked = 1,
  nsMasterUnchecked = 2,
  nsFieldShown = 3,
  nsFieldHidden = 4,
  nsForeignKeyShown = 5,
  nsForeignKeyHidden = 6,
  nsPrimaryKeyShown = 7,
  nsPrimaryKeyHidden = 8,
  nsLinkKeyShown = 9,
  nsLinkKeyHidden = 10,
  nsFieldsFolder = 11,
  nsConstraint = 12,
  nsTableShown = 13,
  nsTableHidden = 14,
};

struct TTVNode {
  QString name;              // the label shown with the Extended option on
  QString InternalName;      // the node's key: "t1 : ORDERS", "t2 : CUSTOMER (cust_no)", "Fields",
                             // "t2.CUST_NO"
  bool ContentOpen = false;  // a field's content window is open; never stored
  qint8 StateIndex = 0;
  TMasterTableNode* MasterTable = nullptr;  // for a master-table node only; not owned
  // For a root or master-table node: the table it stands for and its alias
  // number (1 for "t1"), set when the tree is built or read from the cache,
  // so that nothing parses the key back into a name. Not owned.
  TDepTableNode* Table = nullptr;
  quint8 AliasNumber = 0;
  TTVNode* FirstChild = nullptr;  // owned
  TTVNode* Parent = nullptr;
  TTVNode* Prev = nullptr;  // previous sibling
  TTVNode* Next = nullptr;  // next sibling, owned
};

inline const QString FieldsFolderName = QStringLiteral("Fields");

// Releases the node's children, then its following siblings, then the node.
// nullptr is a no-op.
void FreeTree(TTVNode* node);

}  // namespace strandix
