// Field type codes of columns an ODBC driver describes (SQLColumns): by the
// ODBC SQL type, and by the server's type name where the SQL type does not
// tell the kinds apart (money, booleans sent as bits or text, document text
// from an engine's ordinary text, pictures among binary objects).
#pragma once

#include <QString>

namespace strandix {

struct TOdbcColumn {
  int sqlType = 0;   // DATA_TYPE: SQL_VARCHAR, SQL_TYPE_DATE, ...
  QString typeName;  // TYPE_NAME, the server's own: "int4", "MONEY", "mediumtext"
  int size = 0;      // COLUMN_SIZE: characters, or digits of a number
  bool nullable = true;
  QString defaultValue;        // COLUMN_DEF
  bool autoIncrement = false;  // the driver describes its values as made by the server
};

struct TOdbcFieldType {
  quint8 code;
  quint16 width;
};

// dialect: the structure component's dialect of the server ("POSTGRESQL").
TOdbcFieldType OdbcFieldType(const TOdbcColumn& column, const QString& dialect);

}  // namespace strandix
