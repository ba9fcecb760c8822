// What a person must hear about the settings store, once per run of the
// program: a damaged file moved aside, a store that can only be read, a file
// that is not a store. The store has no dialogs: it posts, and the program
// takes the notices and shows them.
#pragma once

#include <QString>
#include <QStringList>

namespace strandix {

// Ignored when the same text was posted before in this run.
void PostStoreNotice(const QString& text);
// The notices posted and not yet taken, in order.
QStringList TakeStoreNotices();

}  // namespace strandix
