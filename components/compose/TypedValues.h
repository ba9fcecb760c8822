// Text typed for a field turned into the value a statement binds for it,
// and back: what the record edit form writes, checked before anything runs,
// so that a refused value keeps the form open with its field marked.
#pragma once

#include <QChar>
#include <QString>
#include <QVariant>

namespace strandix {

// How the person writes numbers and dates.
struct TTypingRules {
  QChar decimalPoint = QLatin1Char('.');
  int dateOrder = 2;  // 0 m-d-y, 1 d-m-y, 2 y-m-d
};

// The value of text typed for a field of type code fieldType: a null
// QVariant for blank text; integers as qlonglong, floats as double, exact
// decimals as their text with a full stop ("12,5" gives "12.5" where the
// comma is the decimal separator), Booleans as bool, dates, times and
// timestamps as ISO text, which every engine here reads; other text as
// typed, without edge blanks. Throws EStrandixError naming label and what
// is wrong for text that is no value of the type.
QVariant TypedValue(int fieldType, const QString& text, const QString& label,
                    const TTypingRules& rules);

// A value read from a row, in the form TypedValue gives (dates and times as
// ISO text), so that a condition binds what the row holds.
QVariant RowValue(int fieldType, const QVariant& value, const QString& asString);

// The text a bound value stands for in a literal (ValueToSQL's input).
QString ValueText(const QVariant& value);

}  // namespace strandix
