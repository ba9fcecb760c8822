// Values written into generated SQL as literals: INSERT and UPDATE values,
// the conditions that locate a record, navigation and prefilter conditions.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

#include "components/view/Dialects.h"

namespace strandix {

class TField;

// The literal of a text typed or stored for a field of the given type code:
// blanks only give null, quotes inside quoted text are doubled, dates follow
// the dialect and the locale's date order (0 m-d-y, 1 d-m-y, 2 y-m-d).
// Text that would stand without quotes must be a number, True or False;
// anything else throws EStrandixError before a statement is built from it,
// as does a date the locale cannot read.
QString ValueToSQL(int fieldType, const QString& text, const TDialect& dialect, int dateOrder);
// The same with the current user's date order.
QString ValueToSQL(int fieldType, const QString& text, const TDialect& dialect);

// The literal of a dataset field's current value: its text (empty for
// null, so null gives "null") and its DataType, as ValueToSQL.
QString FieldToSQL(const TField& field, const TDialect& dialect, int dateOrder);
QString FieldToSQL(const TField& field, const TDialect& dialect);

// A date with an optional time of day, read from user or row text.
struct TDateTimeText {
  QDate date;
  QTime time;        // null when the text holds no time
  QString fraction;  // the digits of the second's fraction as written (QTime keeps 3)
};

// Reads a date in the locale's order ("7/3/1999", "07.03.1999 14:20") or in
// ISO form ("1999-03-07", "1999-03-07 14:20:00.123456", "1999-03-07T14:20"),
// whatever the order. Two-digit years fall in the 100 years ending 20 years
// after today. No value for text that is no valid date.
std::optional<TDateTimeText> ReadDateTimeText(const QString& text, int dateOrder);

// The platform's Trim: leading and trailing blanks and control characters.
QString TrimControls(const QString& text);

}  // namespace strandix
