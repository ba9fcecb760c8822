// The five ways a view joins its checked master tables to its table, each
// producing the SELECT up to its WHERE conditions. The walk visits the
// items after the root in depth-first pre-order; only checked master items
// join, every other item is noted in the unchecked aliases. Tables come
// from the nodes' own table records, and every name is quoted by the
// dialect.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "components/compose/ComposeTree.h"
#include "components/compose/Dialects.h"

namespace strandix {

struct TJoinInput {
  const TComposeTree& tree;
  const TDialect& dialect;
  bool outerJoin = true;
  // Appends the columns of a table item to the select list (root first).
  std::function<void(int tableIndex)> collectColumns;
  // The select list collected so far, trailing "," included.
  std::function<QString()> selectList;
  // Receives the key prefix of every visited item that does not join.
  QStringList& uncheckedAliases;
};

// The query text of the dialect's join form.
QString ComposeJoins(const TJoinInput& input);

}  // namespace strandix
