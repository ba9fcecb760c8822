// The pictures of the check tree's states and the tree window's "UP" and
// "DOWN" buttons. They are painted as vectors at the size and pixel ratio
// they are shown at, so they stay sharp on high-density screens.
#pragma once

#include <QIcon>
#include <QList>

namespace strandix {

// Fifteen pictures: index 0 is empty, 1..14 stand for the node states
// (checked/unchecked master, shown/hidden plain, foreign-key, primary-key and
// link field, folder, constraint, shown/hidden table).
QList<QIcon> StandardStateImages();

QIcon UpGlyph();
QIcon DownGlyph();

}  // namespace strandix
