#include "platform/engine/catalogue/OdbcFieldTypes.h"

#include <sql.h>
#include <sqlext.h>

#include <QRegularExpression>

#include "platform/engine/catalogue/FieldTypes.h"

namespace strandix {

namespace {

TOdbcFieldType Of(quint8 code, int length = 0) {
  return {code, DisplayWidth(code, length, length)};
}

// The first number in parentheses of a type name ("NUMERIC(12,2)"), which
// SQLite's driver reports as the column was declared; 0 for none.
int DeclaredLength(const QString& typeName) {
  static const QRegularExpression length(QStringLiteral("\\(\\s*(\\d+)"));
  const QRegularExpressionMatch m = length.match(typeName);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

}  // namespace

TOdbcFieldType OdbcFieldType(const TOdbcColumn& column, const QString& dialect) {
  const QString name = column.typeName.toLower();
  auto has = [&](const char* word) { return name.contains(QLatin1String(word)); };
  const bool autoIncrement = column.autoIncrement || has("serial") || has("identity") ||
                             column.defaultValue.startsWith(QLatin1String("nextval("));
  if (has("money") || has("currency")) return Of(ftCurrency);
  if (has("bool")) return Of(ftBoolean);
  // SQLite's driver reads most declared types as a kind of its own.
  const int declared = DeclaredLength(name);
  if (has("numeric") || has("decimal")) return Of(ftBCD, declared > 0 ? declared : column.size);
  if (has("graphic") || has("image") || has("picture")) return Of(ftGraphic);
  if (has("blob") && has("text")) return Of(ftMemo);  // Firebird's BLOB SUB_TYPE TEXT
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
      return autoIncrement ? Of(ftAutoInc) : Of(ftSmallint);
    case SQL_INTEGER:
      return autoIncrement ? Of(ftAutoInc) : Of(ftInteger);
    case SQL_BIGINT:
      return autoIncrement ? Of(ftAutoInc) : Of(ftLargeint);
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return Of(ftFloat);
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      return Of(ftBCD, declared > 0 ? declared : column.size);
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
