#include "platform/data/PagedStatement.h"

#include <QStringList>
#include <limits>

namespace strandix {

bool TPagedStatement::CanSeek() const {
  if (!IsValid() || conditionJoin.isEmpty()) return false;
  for (const TOrderTerm& t : order)
    if (t.column < 0) return false;
  return true;
}

QList<TOrderTerm> TPagedStatement::KeyTerms() const {
  QList<TOrderTerm> terms;
  for (int i : keyTerms) {
    if (i < 0 || i >= order.size()) return order;
    terms.append(order[i]);
  }
  return terms.isEmpty() ? order : terms;
}

QString OrderByClause(const QList<TOrderTerm>& order, bool reversed) {
  QStringList terms;
  for (const TOrderTerm& t : order)
    terms << t.expression + ((t.descending != reversed) ? QStringLiteral(" DESC") : QString());
  return QStringLiteral("ORDER BY ") + terms.join(QStringLiteral(", "));
}

QString OrderedSQL(const TPagedStatement& statement, bool reversed) {
  return statement.select + QLatin1Char(' ') + OrderByClause(statement.order, reversed);
}

QString RangeSQL(TEngineKind engine, const TPagedStatement& statement, bool reversed, qint64 offset,
                 qint64 rows) {
  const QString ordered = OrderedSQL(statement, reversed);
  switch (engine) {
    case TEngineKind::Firebird:
    case TEngineKind::Odbc:
      // Firebird 3 reads the standard's row range (no LIMIT), as do the
      // servers reached through ODBC that the program knows no more of.
      return ordered +
             QStringLiteral(" OFFSET %1 ROWS FETCH NEXT %2 ROWS ONLY").arg(offset).arg(rows);
    case TEngineKind::SQLite:
    case TEngineKind::PostgreSQL:
    case TEngineKind::MariaDB:
      break;
  }
  return ordered + QStringLiteral(" LIMIT %1 OFFSET %2").arg(rows).arg(offset);
}

namespace {

bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool IsIntegral(int type) {
  switch (type) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return true;
    default:
      return false;
  }
}

bool IsDateOrTime(int type) {
  return type == QMetaType::QDate || type == QMetaType::QTime || type == QMetaType::QDateTime;
}

// Type numbers of the exact decimals: PostgreSQL's numeric oid, MariaDB's
// DECIMAL and NEWDECIMAL field types, and ODBC's SQL_NUMERIC and
// SQL_DECIMAL, as Qt's driver for each gives a column's type.
constexpr int kPgNumeric = 1700;
constexpr int kMyDecimal = 0;
constexpr int kMyNewDecimal = 246;
constexpr int kOdbcNumeric = 2;
constexpr int kOdbcDecimal = 3;

bool IsOdbcDecimal(const TCursorColumn& column) {
  return column.nativeType == kOdbcNumeric || column.nativeType == kOdbcDecimal;
}

}  // namespace

std::optional<QString> SeekMarker(TEngineKind engine, const TCursorColumn& column,
                                  const QVariant& value) {
  const QString plain = QStringLiteral("?");
  if (IsNull(value)) return plain;
  const int type = column.type;
  const int held = value.metaType().id();
  if (IsIntegral(type) && IsIntegral(held)) return plain;
  if (type == QMetaType::QString && held == QMetaType::QString) return plain;
  if (type == QMetaType::QByteArray && held == QMetaType::QByteArray) return plain;
  // A date is whole, and a date bound is compared as one by every engine
  // with a date type (a driver that hands dates over as such, ODBC's
  // among them). SQLite has none: its driver for ODBC reads a date from
  // text the file may hold in another form than the one a date binds as.
  if (type == QMetaType::QDate && held == QMetaType::QDate && engine != TEngineKind::SQLite)
    return plain;
  switch (engine) {
    case TEngineKind::SQLite:
      // What the file holds comes back as it is: an integer, a text, bytes;
      // but a float comes as text of 15 digits, which may be another number.
      if (type != QMetaType::Double && type != QMetaType::Float &&
          (IsIntegral(held) || held == QMetaType::QString || held == QMetaType::QByteArray))
        return plain;
      break;
    case TEngineKind::PostgreSQL:
      // Dates, times and numerics arrive as the server's exact text; the
      // server reads the marker's text as the column's own type.
      if ((IsDateOrTime(type) || column.nativeType == kPgNumeric || IsOdbcDecimal(column)) &&
          held == QMetaType::QString)
        return plain;
      break;
    case TEngineKind::MariaDB:
      // Text compared with a decimal is compared as a double: the cast keeps
      // it a decimal. Dates and times read text to the microsecond exactly.
      if ((column.nativeType == kMyDecimal || column.nativeType == kMyNewDecimal ||
           IsOdbcDecimal(column)) &&
          held == QMetaType::QString)
        return QStringLiteral("CAST(? AS DECIMAL(65,30))");
      if (IsDateOrTime(type) && held == QMetaType::QString) return plain;
      break;
    case TEngineKind::Odbc:
      break;
    case TEngineKind::Firebird:
      // Times come as text to the tenth of a millisecond, which the driver
      // would bind as a millisecond time.
      break;
  }
  return std::nullopt;
}

namespace {

// A condition under construction: never true, always true, or its text
// with the values of its markers.
struct TPart {
  enum { Never, Always, Some } kind = Some;
  QString sql;
  QVariantList bindings;
};

TPart Never() { return {TPart::Never, {}, {}}; }

// e beyond v: above it (up) or below it, v itself too when orEqual; NULLs
// sit above every value (nullsHigh) or below.
TPart Beyond(const QString& e, const TBoundSQL& marker, const QVariant& v, bool up, bool nullsHigh,
             bool orEqual, bool notNull) {
  const bool towardsNulls = up == nullsHigh;
  if (IsNull(v)) {
    if (towardsNulls)
      return orEqual ? TPart{TPart::Some, e + QStringLiteral(" IS NULL"), {}} : Never();
    return orEqual ? TPart{TPart::Always, {}, {}}
                   : TPart{TPart::Some, e + QStringLiteral(" IS NOT NULL"), {}};
  }
  const QString op = up ? (orEqual ? QStringLiteral(" >= ") : QStringLiteral(" > "))
                        : (orEqual ? QStringLiteral(" <= ") : QStringLiteral(" < "));
  QString sql = e + op + marker.sql;
  if (towardsNulls && !notNull)
    sql = QLatin1Char('(') + sql + QStringLiteral(" OR ") + e + QStringLiteral(" IS NULL)");
  return {TPart::Some, sql, marker.bindings};
}

TPart Equal(const QString& e, const TBoundSQL& marker, const QVariant& v) {
  if (IsNull(v)) return {TPart::Some, e + QStringLiteral(" IS NULL"), {}};
  return {TPart::Some, e + QStringLiteral(" = ") + marker.sql, marker.bindings};
}

TPart And(const TPart& a, const TPart& b) {
  if (a.kind == TPart::Never || b.kind == TPart::Never) return Never();
  if (a.kind == TPart::Always) return b;
  if (b.kind == TPart::Always) return a;
  return {TPart::Some, a.sql + QStringLiteral(" AND ") + b.sql, a.bindings + b.bindings};
}

TPart Or(const TPart& a, const TPart& b) {
  if (a.kind == TPart::Always || b.kind == TPart::Always) return {TPart::Always, {}, {}};
  if (a.kind == TPart::Never) return b;
  if (b.kind == TPart::Never) return a;
  return {TPart::Some, QLatin1Char('(') + a.sql + QStringLiteral(" OR ") + b.sql + QLatin1Char(')'),
          a.bindings + b.bindings};
}

TPart Bracketed(TPart p) {
  if (p.kind == TPart::Some) p.sql = QLatin1Char('(') + p.sql + QLatin1Char(')');
  return p;
}

TBoundSQL Written(const TPart& p) {
  switch (p.kind) {
    case TPart::Never:
      return {QStringLiteral("1 = 0"), {}};
    case TPart::Always:
      return {QStringLiteral("1 = 1"), {}};
    case TPart::Some:
      break;
  }
  return {p.sql, p.bindings};
}

TPagedStatement WithCondition(const TPagedStatement& statement, const TBoundSQL& condition) {
  TPagedStatement s = statement;
  s.select += s.conditionJoin + QLatin1Char('(') + condition.sql + QLatin1Char(')');
  return s;
}

}  // namespace

TBoundSQL SeekCondition(TEngineKind engine, const QList<TOrderTerm>& order,
                        const QVector<QVariant>& key, const TMarkers& markers, bool reversed,
                        bool inclusive, bool valuedFirstTerm) {
  const bool nullsHigh = engine == TEngineKind::PostgreSQL;
  const int n = int(order.size());
  auto up = [&](int i) { return order[i].descending == reversed; };
  // The rows whose first term holds a value only (valuedFirstTerm): as if
  // it were never NULL.
  auto beyond = [&](int i, bool orEqual) {
    return Beyond(order[i].expression, markers[i], key[i], up(i), nullsHigh, orEqual,
                  order[i].notNull || (i == 0 && valuedFirstTerm));
  };
  // From the last term to the first: beyond it, or equal in it and
  // beyond in the terms after it.
  TPart rest = beyond(n - 1, inclusive);
  for (int i = n - 2; i >= 0; --i)
    rest =
        Or(beyond(i, false), Bracketed(And(Equal(order[i].expression, markers[i], key[i]), rest)));
  // The first term alone again, which an engine can start an index range
  // with; the whole condition above is no such range.
  if (n > 1) rest = And(beyond(0, true), rest);
  return Written(rest);
}

bool SeekSplitsAtNulls(TEngineKind engine, const QList<TOrderTerm>& order,
                       const QVector<QVariant>& key, bool reversed) {
  if (order.isEmpty() || order[0].notNull || key.isEmpty() || IsNull(key[0])) return false;
  const bool nullsHigh = engine == TEngineKind::PostgreSQL;
  return (order[0].descending == reversed) == nullsHigh;
}

namespace {

qint64 RowsOrAll(qint64 rows) { return rows < 0 ? std::numeric_limits<qint64>::max() : rows; }

TBoundSQL Counted(const TPagedStatement& statement, const TBoundSQL& condition) {
  return {statement.countSql + statement.conditionJoin + QLatin1Char('(') + condition.sql +
              QLatin1Char(')'),
          statement.bindings + condition.bindings};
}

TPagedStatement KeysOf(const TPagedStatement& statement) {
  TPagedStatement keys = statement;
  keys.select = statement.keysSql;
  return keys;
}

TBoundSQL FirstTermNull(const TPagedStatement& statement) {
  return {statement.order.first().expression + QStringLiteral(" IS NULL"), {}};
}

}  // namespace

TBoundSQL SeekSQL(TEngineKind engine, const TPagedStatement& statement,
                  const QVector<QVariant>& key, const TMarkers& markers, bool reversed, qint64 skip,
                  qint64 rows, bool valuedFirstTerm) {
  const TBoundSQL condition =
      SeekCondition(engine, statement.order, key, markers, reversed, true, valuedFirstTerm);
  return {RangeSQL(engine, WithCondition(statement, condition), reversed, skip, RowsOrAll(rows)),
          statement.bindings + condition.bindings};
}

TBoundSQL OrderValuesSQL(TEngineKind engine, const TPagedStatement& statement,
                         const QVector<QVariant>& key, const TMarkers& markers, bool reversed,
                         qint64 skip, bool valuedFirstTerm) {
  const TPagedStatement keys = KeysOf(statement);
  if (key.isEmpty()) return {RangeSQL(engine, keys, reversed, skip, 1), statement.bindings};
  const TBoundSQL condition =
      SeekCondition(engine, statement.order, key, markers, reversed, true, valuedFirstTerm);
  return {RangeSQL(engine, WithCondition(keys, condition), reversed, skip, 1),
          statement.bindings + condition.bindings};
}

TBoundSQL SeekCountSQL(TEngineKind engine, const TPagedStatement& statement,
                       const QVector<QVariant>& key, const TMarkers& markers, bool reversed) {
  return Counted(statement,
                 SeekCondition(engine, statement.order, key, markers, reversed, true, true));
}

TBoundSQL NullFirstTermSQL(TEngineKind engine, const TPagedStatement& statement, bool keysOnly,
                           bool reversed, qint64 skip, qint64 rows) {
  return {
      RangeSQL(engine,
               WithCondition(keysOnly ? KeysOf(statement) : statement, FirstTermNull(statement)),
               reversed, skip, RowsOrAll(rows)),
      statement.bindings};
}

TBoundSQL CountBeforeSQL(TEngineKind engine, const TPagedStatement& statement,
                         const QVector<QVariant>& key, const TMarkers& markers,
                         bool valuedFirstTerm) {
  return Counted(statement, SeekCondition(engine, statement.order, key, markers, true, false,
                                          valuedFirstTerm));
}

TBoundSQL NullFirstTermCountSQL(const TPagedStatement& statement) {
  return Counted(statement, FirstTermNull(statement));
}

TBoundSQL KeyLookupSQL(const TPagedStatement& statement, const QVector<QVariant>& values,
                       const TMarkers& markers) {
  const QList<TOrderTerm> terms = statement.KeyTerms();
  TPart all{TPart::Always, {}, {}};
  for (int i = 0; i < terms.size(); ++i)
    all = And(all, Equal(terms[i].expression, markers[i], values[i]));
  const TBoundSQL condition = Written(all);
  return {OrderedSQL(WithCondition(statement, condition), false),
          statement.bindings + condition.bindings};
}

TBoundSQL RowValueSQL(const TPagedStatement& statement, const TOrderTerm& term,
                      const TMarkers& keyMarkers) {
  const QList<TOrderTerm> keys = statement.KeyTerms();
  TPart all{TPart::Always, {}, {}};
  for (int i = 0; i < keys.size() && i < keyMarkers.size(); ++i)
    all = And(all, Equal(keys[i].expression, keyMarkers[i], keyMarkers[i].bindings.value(0)));
  const TBoundSQL condition = Written(all);
  // The FROM and WHERE bring the statement's own markers first.
  return {QStringLiteral("(select ") + term.expression + statement.fromSql +
              statement.conditionJoin + QLatin1Char('(') + condition.sql + QStringLiteral("))"),
          statement.bindings + condition.bindings};
}

}  // namespace strandix
