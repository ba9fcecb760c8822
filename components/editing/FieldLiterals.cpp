/*
 * Builds SQL literals by passing everything to the four-argument ValueToSQL. Overloads without a
 * date order read it from the current locale, and the field forms pass the field's data type and
 * text.
 */
#include "components/editing/FieldLiterals.h"

#include "platform/data/Field.h"
#include "platform/seam/LocaleFacts.h"

namespace strandix {

QString ValueToSQL(int fieldType, const QString& text, const TDialect& dialect) {
  return ValueToSQL(fieldType, text, dialect, CurrentLocaleFacts().dateOrder);
}

QString FieldToSQL(const TField& field, const TDialect& dialect, int dateOrder) {
  const QString text = field.IsNull() ? QString() : field.AsString();
  return ValueToSQL(field.DataType(), text, dialect, dateOrder);
}

QString FieldToSQL(const TField& field, const TDialect& dialect) {
  return FieldToSQL(field, dialect, CurrentLocaleFacts().dateOrder);
}

}  // namespace strandix
