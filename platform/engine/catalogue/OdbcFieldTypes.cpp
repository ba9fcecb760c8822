#include "platform/engine/catalogue/OdbcFieldTypes.h"

#include <sql.h>
#include <sqlext.h>

#include "platform/engine/catalogue/FieldTypes.h"

namespace strandix {

namespace {

TOdbcFieldType Of(quint8 code, int length = 0) {
  return {code, DisplayWidth(code, length, length)};
}

}  // namespace

TOdbcFieldType OdbcFieldType(const TOdbcColumn& column, const QString& dialect) {
  const QString name = column.typeName.toLower();
  auto has = [&](const char* word) { return name.contains(QLatin1String(word)); };
  const bool autoIncrement = has("serial") || has("identity") || has("auto_increment") ||
                             has("autoincrement") ||
                             column.defaultValue.startsWith(QLatin1String("nextval("));
  if (has("money") || has("currency")) return Of(ftCurrency);
  if (has("bool")) return Of(ftBoolean);
  // SQLite's driver reads most declared types as a kind of its own.
  if (has("numeric") || has("decimal")) return Of(ftBCD, column.size);
  if (has("graphic") || has("image") || has("picture")) return Of(ftGraphic);
  if (has("blob") || has("bytea")) return Of(ftBlob);
  switch (column.sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_GUID:
      return Of(ftString, column.size);
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
      // PostgreSQL's and SQLite's ordinary string type has no length.
      if (name == QLatin1String("text") &&
          (dialect == QLatin1String("POSTGRESQL") || dialect == QLatin1String("STANDARD")))
        return Of(ftString, kUnboundedTextWidth);
      return Of(ftMemo);
    case SQL_BIT:
      return Of(ftBoolean);
    case SQL_TINYINT:
    case SQL_SMALLINT:
      return autoIncrement ? TOdbcFieldType{ftAutoInc, DisplayWidth(ftAutoInc, 6)}
                           : Of(ftSmallint);
    case SQL_INTEGER:
      return autoIncrement ? Of(ftAutoInc) : Of(ftInteger);
    case SQL_BIGINT:
      return autoIncrement ? TOdbcFieldType{ftAutoInc, DisplayWidth(ftAutoInc, 20)}
                           : Of(ftLargeint);
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return Of(ftFloat);
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      return Of(ftBCD, column.size);
    case SQL_TYPE_DATE:
    case SQL_DATE:
      return Of(ftDate);
    case SQL_TYPE_TIME:
    case SQL_TIME:
      return Of(ftTime);
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      return Of(ftDateTime);
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      return Of(ftBlob);
    default:
      // Types of the server's own (intervals, arrays, spatial types):
      // shown as the text the driver hands over.
      return Of(ftString, column.size);
  }
}

}  // namespace strandix
