// Text from outside (alias file values, paths, names) put into a message:
// control characters would move the cursor of a terminal or break a line of
// a dialog, so they are written out as escapes.
#pragma once

#include <QString>

namespace strandix {

// text with each control character written as \t, \n, \r or \xHH.
QString EscapeControls(const QString& text);
bool HasControls(const QString& text);
// text in single quotes, its control characters escaped: a name or value
// from outside as a message shows it.
QString QuotedForMessage(const QString& text);

}  // namespace strandix
