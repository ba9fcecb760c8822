// The statement that counts a view's rows, grouped by columns the person
// chose: the view's own FROM and WHERE, so the count respects every join,
// prefilter and navigation condition.
#pragma once

#include <QList>
#include <QString>

#include "components/compose/CompositionState.h"

namespace strandix {

// "select C2,C1,count(*) from ... group by C1,C2" for the positions in
// ColumnKeys given in list order (each chosen column also stands in the
// select list, the later ones in front); without positions the plain
// count. count(*) counts every row, also one whose key is null, and needs
// no key at all. Empty when the state holds no query.
QString CountGroupByStatement(const TCompositionState& state, const TDialect& dialect,
                              const QList<int>& columns);

}  // namespace strandix
