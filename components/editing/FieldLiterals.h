// Literals in the user's locale and of dataset fields: the forms of
// ValueToSQL that the edit form, navigation and refresh call.
#pragma once

#include <QString>

#include "components/compose/Literals.h"

namespace strandix {

class TField;

// ValueToSQL with the current user's date order.
QString ValueToSQL(int fieldType, const QString& text, const TDialect& dialect);

// The literal of a dataset field's current value: its text (empty for
// null, so null gives "null") and its DataType, as ValueToSQL.
QString FieldToSQL(const TField& field, const TDialect& dialect, int dateOrder);
QString FieldToSQL(const TField& field, const TDialect& dialect);

}  // namespace strandix
