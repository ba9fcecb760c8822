// The navigation entries of a view's popup menu: one per foreign key that
// references a table (the detail tables), and with Extended on the detail
// tables of those detail tables too, listed flat, each carrying the joins
// of its chain. Built from the structure alone, so the command-line tool
// lists the same entries as the menu.
#pragma once

#include <QList>
#include <QString>

#include "components/compose/Dialects.h"
#include "components/model/StructureRecords.h"

namespace strandix {

class TDBStruct;

// One navigation entry.
struct TMenuSQL {
  // The foreign key of the detail table this entry follows, and the one
  // followed at the first level of its chain (the same at the first level).
  TMasterTableNode* Reference = nullptr;
  TMasterTableNode* FirstReference = nullptr;
  // The detail table as the structure lists it.
  QString DetailTable;
  // Extra FROM items for the tables between the origin and the detail
  // table ("ORDERS ti1"), and their joins, the detail table written as t1;
  // both empty at the first level. Stored navigation trees are found by them.
  QString FromText;
  QString WhereText;
  // Identities of the references of the chain, first level first, each
  // followed by ";": the tree path of the way back to the origin.
  QString PathText;
  // "ITEMS (order_no)": the detail table in upper case, its link fields.
  QString EntryText;
  // What the menu shows: the label of the tree kept for this entry in
  // extended mode, else EntryText.
  QString Caption;
  // False when the tree kept for this entry hides its table and hidden
  // tables are not shown.
  bool Visible = true;
  // The level of the entry in its chain, 1 for a direct detail table.
  int Level = 1;
};

struct TNavigationSettings {
  TDialect Dialect;
  bool Extended = false;
  quint8 MaxPassInDepth = 2;
  bool ShowAllTables = false;
};

// The entries for the detail tables of tableName, in the menu's order.
QList<TMenuSQL> NavigationEntries(const TDBStruct& dbStruct, const QString& tableName,
                                  const TNavigationSettings& settings);

// The tree kept for a navigation context: FromSt, WhereSt and the detail
// table (its name compared in upper case); nullptr when none.
TListTVNode* KeptNavigationTree(const TMasterTableNode* firstReference, const QString& fromText,
                                const QString& whereText, const QString& detailTable);

}  // namespace strandix
