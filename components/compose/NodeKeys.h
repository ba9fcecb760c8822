// The key texts of master-table tree nodes and select-list columns, and the
// state-index classes every part of the view reads them with.
#pragma once

#include <QString>
#include <QStringList>

#include "components/model/TreeNode.h"

namespace strandix {

struct TMasterTableNode;

// Keys are labels (shown with Extended off) and stored with a tree; nothing
// reads a table back out of them: a table node carries its table record.
// "t1 : ORDERS"
QString RootNodeKey(const QString& alias, const QString& tableName);
// "t2 : CUSTOMER (cust_no)": the master's name in upper case, the dependent
// fields of the reference in lower case.
QString MasterNodeKey(const QString& alias, const TMasterTableNode* entry);
// "t2.CUST_NO"
QString FieldKey(const QString& alias, const QString& fieldName);

// The alias of a table node's key, or the whole key of any other node.
QString AliasOfKey(const QString& key);
// The alias of a root or master-table node: from its alias number, or from
// its key when it has none (a node made by hand).
QString AliasOfNode(const TTVNode* node);
QString AliasOfColumn(const QString& columnKey);
QString FieldOfColumn(const QString& columnKey);

// The number of an alias "t12"; raises EStrandixError naming the text when
// what follows the "t" is not a number.
int AliasNumber(const QString& alias);
QString AliasText(int number);

// The identity number of a master entry in the paths of tree building and
// of the popup's navigation entries: the entry's Identity, in decimal. No
// other reference ever bears it, also after the structure is read again, so
// a path kept from before never names a reference of the new structure.
QString MasterEntryId(const TMasterTableNode* entry);

inline bool IsMasterState(int s) { return s == nsMasterChecked || s == nsMasterUnchecked; }
inline bool IsFieldState(int s) { return s >= nsFieldShown && s <= nsLinkKeyHidden; }
inline bool IsHiddenFieldState(int s) { return IsFieldState(s) && s % 2 == 0; }
inline bool IsRootState(int s) { return s == nsTableShown || s == nsTableHidden; }
// Folders, constraints and roots never move.
inline bool IsFixedState(int s) { return s >= nsFieldsFolder && s <= nsTableHidden; }

}  // namespace strandix
