// Composing a view's SELECT from its master-table tree: the join form of
// the dialect with the select list, then the prefilter expression, the
// navigation conditions and the one-shot extra condition, then the sort
// order (the table's saved one or a default one).
#pragma once

#include <functional>

#include "components/view/ComposeTree.h"
#include "components/view/CompositionState.h"

namespace strandix {

class TDBStruct;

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
// table, unless the suppression switch is armed (then only disarms it and
// does not ask for the table).
void SortListChanged(const TSortList& sortList, const std::function<TDepTableNode*()>& table);

// Inserts condition + " and " behind the first " where " of text (else the
// first " WHERE " when alsoUpperCase), or appends " where " + condition.
void SpliceCondition(QString& text, const QString& condition, bool alsoUpperCase);

}  // namespace strandix
