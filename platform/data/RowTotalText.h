// How a result's total is told to a person: the main window's status line
// and each lookup grid of the record edit form use the same words, so that
// a count reads alike wherever it stands.
#pragma once

#include <QString>
#include <QtGlobal>

namespace strandix {

enum class TTotalState {
  NotKnown,  // nothing counted yet
  Counting,  // a count runs in the background
  Known,     // total holds it
  Failed,    // the count failed; the message stands elsewhere
};

// The words for the total in state; total counts only when Known (written
// with the locale's digit grouping).
QString RowTotalText(TTotalState state, qint64 total = 0);

}  // namespace strandix
