// Column types and values of a libmariadb result as QMYSQL hands them over
// (so that a MariaDB cursor reads the same QVariants as a QMYSQL query).
#pragma once

#include <mysql.h>

#include <QMetaType>
#include <QVariant>

namespace strandix {

// The value type QMYSQL reports for a column of this MariaDB type.
QMetaType::Type MariaDbColumnType(enum_field_types type, unsigned flags);

// One value of a text-protocol row (text == nullptr for NULL), converted as
// QMYSQL converts it with high-precision numerics, except that dates and
// times stay the server's text and bits become a number.
QVariant MariaDbValue(const MYSQL_FIELD& field, QMetaType::Type type, const char* text,
                      unsigned long length);

}  // namespace strandix
