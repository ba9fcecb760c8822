// Text helpers for the node keys and column keys of the trees and views
// ("t2 : ORDERS (cust_no)", "t3.NAME"). Delimiters are found by their first
// occurrence from the start of the text, letters compared with case.
#pragma once

#include <QString>

namespace strandix {

// The characters before the first Delimiter; the whole text without one.
QString TextBefore(const QString& text, const QString& delimiter);
// The characters after the first Delimiter; the whole text without one.
QString TextAfter(const QString& text, const QString& delimiter);
// The characters between the first Open and the first Close (Close is
// searched from the start of the text, not from behind Open). Without Open:
// the whole text; without Close: everything after Open; Close before the
// end of Open: empty.
QString TextBetween(const QString& text, const QString& open, const QString& close);

// Upper case of the letters a..z only, as names are compared in the model.
QString UpperAscii(const QString& text);
// Equality without regard to the case of the letters a..z.
bool SameTextAscii(const QString& a, const QString& b);

}  // namespace strandix
