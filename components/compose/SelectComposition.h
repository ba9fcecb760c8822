// Composing a view's SELECT from its master-table tree: the join form of
// the dialect with the select list, then the prefilter expression, the
// navigation conditions and the one-shot extra condition, each in
// parentheses, then the sort order (the table's saved one or a default one).
#pragma once

#include <functional>

#include "components/compose/ComposeTree.h"
#include "components/compose/CompositionState.h"

namespace strandix {

class TDBStruct;

// Composes what a view of table sends and the column bookkeeping that goes
// with it, from tree as the view shows it: the key fields, the SELECT in the
// dialect of dbStruct's database (QueryText), the select list's keys and
// labels, the hidden and foreign-key columns, the unchecked aliases, the sort
// list (the table's saved order or a default one) and the ORDER BY. state
// brings in the navigation context and the one-shot extra condition, and
// its SortList's OnChange decides where a default order is written back.
// The view's opening and the command-line tool's sql command both call it.
void ComposeViewSQL(const TDBStruct& dbStruct, TDepTableNode& table, const TComposeOptions& options,
                    const TComposeTree& tree, TCompositionState& state);

// The settings of a composition of table in dbStruct's dialect.
TComposeSettings ComposeSettingsOf(const TDBStruct& dbStruct, TDepTableNode& table,
                                   const TComposeOptions& options);

// The steps of a composition, for callers that run one of them alone (a
// sort change rebuilds only the ORDER BY) or write another dialect's SQL.
class TSelectComposer {
 public:
  TSelectComposer(TCompositionState& state, const TComposeSettings& settings,
                  const TDBStruct& dbStruct);

  void ComposeSQL(const TComposeTree& tree);
  // Appends the columns of one table item to selectList.
  void CollectColumns(const TComposeTree& tree, int tableIndex, QString& selectList);
  void BuildKeyFields();
  void BuildDefaultOrder(const TComposeTree& tree);
  void BuildOrderBy();

 private:
  // The view's table record, found by name at most once.
  TDepTableNode* Table();

  TCompositionState& state_;
  const TComposeSettings& settings_;
  const TDBStruct& dbStruct_;
  TDepTableNode* table_ = nullptr;
};

// The SortList notification: writes the list into the saved order of the
// table, unless the list's suppression switch is armed (then only disarms
// it and does not ask for the table).
void SortListChanged(TSortList& sortList, const std::function<TDepTableNode*()>& table);

// Inserts condition + " and " behind the first " where " of text (else the
// first " WHERE " when alsoUpperCase), or appends " where " + condition.
void SpliceCondition(QString& text, const QString& condition, bool alsoUpperCase);

}  // namespace strandix
