// How driver values become the values and texts the dataset hands out.
// Each Qt driver delivers some kinds in its own shape (money as locale text,
// padded CHAR, text as bytes, tiny ints as chars); these functions give every
// engine the same answer so that text read from a row can be written back.
#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

namespace strandix {

// What a value's field knows about it.
struct TValueContext {
  quint8 dataType = 0;  // field type code 0-29
  int nativeType = -1;  // the driver's own type number, -1 when unknown
  QString driver;       // the database's driver name ("STANDARD", "POSTGRESQL", ...)
  int size = 0;         // declared character width, 0 when unknown
};

// The value a field reports (AsVariant): null for a null, text kinds as text,
// CHAR without padding, money as plain number text, tiny ints as numbers.
QVariant NormaliseValue(const QVariant& raw, const TValueContext& context);

// The text of a normalised value (AsString): ISO dates, times and timestamps
// (the engine's own text as it arrives: fractions of a second, time zones,
// eras and infinity included), "True"/"False", empty text for null.
QString ValueText(const QVariant& value, const TValueContext& context);

// What the grid shows in place of a large object's value: "(MEMO)",
// "(GRAPHIC)" or "(BLOB)" by the field's kind, in lower case for a null; a
// null QString for kinds whose value the grid shows.
QString LargeObjectMark(quint8 dataType, bool isNull);

// Whether the field's kind holds text the grid hides behind a mark (memos).
bool IsMemoType(quint8 dataType);

// Plain number text of a money value such as "$12,345.67" or "-1.234,50 €".
QString MoneyToNumberText(const QString& money);

// Equality as Locate uses it: exact and case-sensitive, a null equals a null
// and nothing else; numbers compare by value whatever their Qt type.
bool ValuesEqual(const QVariant& a, const QVariant& b);

// The field type code of a result column that maps to no table field.
quint8 DataTypeOfColumn(QMetaType::Type type, int nativeType, const QString& driver);

}  // namespace strandix
