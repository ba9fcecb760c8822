// Values written into generated SQL as literals: INSERT and UPDATE values,
// the conditions that locate a record, navigation and prefilter conditions.
// The locale's date order is a parameter here; components/editing/
// FieldLiterals.h adds the forms that read the user's locale and a dataset
// field.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

#include "components/compose/Dialects.h"

namespace strandix {

// The literal of a text typed or stored for a field of the given type code:
// blanks only give null, quotes inside quoted text are doubled, dates follow
// the dialect and the locale's date order (0 m-d-y, 1 d-m-y, 2 y-m-d).
// Text that would stand without quotes must be a number, True or False;
// anything else throws EStrandixError before a statement is built from it,
// as does a date the locale cannot read.
QString ValueToSQL(int fieldType, const QString& text, const TDialect& dialect, int dateOrder);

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
