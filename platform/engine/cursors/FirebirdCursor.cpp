// QIBASE shortens two kinds of values on their way out:
// - NUMERIC/DECIMAL values (integers with a scale) go through a double even
//   when high precision is asked for, printed with 17 significant digits:
//   123.45 arrives as "123.45000000000000" or worse, "9876543210123.451".
//   The column's scale is known, so the value is printed again with exactly
//   that many decimals.
// - TIME and TIMESTAMP hold tenths of milliseconds; QTime and QDateTime keep
//   milliseconds. A statement with such columns is run inside a SELECT that
//   casts them to text, so the value shown is the value stored and a literal
//   written from it finds the row again. Its columns are learnt by preparing
//   the statement, so it still runs once.
#include <ibase.h>

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlResult>
#include <algorithm>
#include <optional>
#include <utility>

#include "platform/engine/EngineErrors.h"
#include "platform/engine/cursors/Cursors.h"
#include "platform/engine/cursors/QtCursor.h"

namespace strandix {

namespace {

struct TOutputColumn {
  QString name;
  int sqlType;  // without the nullable bit
};

// The output columns of a prepared SELECT, or nothing when the statement is
// no SELECT or the driver's handle cannot be read.
std::optional<QVector<TOutputColumn>> DescribeOutput(const QSqlQuery& prepared) {
  if (!prepared.isSelect() || !prepared.result()) return std::nullopt;
  const QVariant handle = prepared.result()->handle();
  if (handle.metaType() != QMetaType::fromType<isc_stmt_handle>()) return std::nullopt;
  isc_stmt_handle stmt = *static_cast<const isc_stmt_handle*>(handle.constData());
  ISC_STATUS_ARRAY status;
  short count = 32;
  QByteArray buffer;
  XSQLDA* sqlda = nullptr;
  for (int attempt = 0; attempt < 2; ++attempt) {
    buffer = QByteArray(qsizetype(XSQLDA_LENGTH(count)), '\0');
    sqlda = reinterpret_cast<XSQLDA*>(buffer.data());
    sqlda->version = SQLDA_VERSION1;
    sqlda->sqln = count;
    if (isc_dsql_describe(status, &stmt, SQLDA_VERSION1, sqlda)) return std::nullopt;
    if (sqlda->sqld <= sqlda->sqln) break;
    count = sqlda->sqld;
  }
  if (sqlda->sqld > sqlda->sqln) return std::nullopt;
  QVector<TOutputColumn> columns;
  for (int i = 0; i < sqlda->sqld; ++i) {
    const XSQLVAR& v = sqlda->sqlvar[i];
    columns.append({QString::fromUtf8(v.aliasname, v.aliasname_length), v.sqltype & ~1});
  }
  return columns;
}

bool IsTimeOfDay(int sqlType) { return sqlType == SQL_TYPE_TIME || sqlType == SQL_TIMESTAMP; }

QString QuotedName(const QString& name) {
  return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
         QLatin1Char('"');
}

// The statement inside a SELECT that keeps its column names and order and
// casts the time and timestamp columns to their full text.
QString CastingSelect(QString sql, const QVector<TOutputColumn>& columns) {
  sql = sql.trimmed();
  while (sql.endsWith(QLatin1Char(';'))) sql = sql.chopped(1).trimmed();
  QStringList outer, inner;
  for (int i = 0; i < columns.size(); ++i) {
    const QString c = QStringLiteral("C%1").arg(i + 1);
    inner << c;
    QString value = QStringLiteral("q.") + c;
    if (columns[i].sqlType == SQL_TIMESTAMP)
      value = QStringLiteral("CAST(%1 AS VARCHAR(24))").arg(value);
    else if (columns[i].sqlType == SQL_TYPE_TIME)
      value = QStringLiteral("CAST(%1 AS VARCHAR(13))").arg(value);
    outer << value + QStringLiteral(" AS ") + QuotedName(columns[i].name);
  }
  // The line breaks keep a comment at the end of the statement to itself.
  return QStringLiteral("SELECT %1 FROM (\n%2\n) q (%3)")
      .arg(outer.join(QStringLiteral(", ")), sql, inner.join(QStringLiteral(", ")));
}

// Firebird prints four decimals of a second always; trailing zeros go, and
// the point with them, so that whole seconds read as everywhere else.
QString WithoutTrailingZeros(const QString& text) {
  const qsizetype point = text.lastIndexOf(QLatin1Char('.'));
  if (point < 0) return text;
  qsizetype end = text.size();
  while (end > point + 1 && text.at(end - 1) == QLatin1Char('0')) --end;
  if (end == point + 1) end = point;
  return text.left(end);
}

QSqlQuery PreparedQuery(QSqlDatabase& db, const QString& sql, const QVariantList& bindings,
                        bool* ok) {
  QSqlQuery query(db);
  query.setForwardOnly(true);
  query.setNumericalPrecisionPolicy(QSql::HighPrecision);
  *ok = query.prepare(sql);
  for (const QVariant& value : bindings) query.addBindValue(value);
  return query;
}

class TFirebirdCursor : public TQtCursor {
 public:
  // castColumns: the statement's own columns when it runs inside the
  // casting SELECT, whose record shows text where they hold times.
  TFirebirdCursor(QSqlDatabase& db, QSqlQuery prepared, const QString& label,
                  const QVector<TOutputColumn>& castColumns)
      : TQtCursor(db, std::move(prepared), label) {
    for (int i = 0; i < record().count(); ++i) {
      const QSqlField f = record().field(i);
      const bool scaled = f.metaType().id() == QMetaType::Double && f.precision() > 0 &&
                          (f.typeID() & ~1) != SQL_FLOAT && (f.typeID() & ~1) != SQL_DOUBLE;
      scales_.append(scaled ? f.precision() : -1);
      const bool timeText = i < castColumns.size() && IsTimeOfDay(castColumns[i].sqlType);
      timeText_.append(timeText);
      if (timeText)
        setColumnKind(
            i, castColumns[i].sqlType == SQL_TIMESTAMP ? QMetaType::QDateTime : QMetaType::QTime,
            castColumns[i].sqlType | (f.typeID() & 1));
    }
  }

 protected:
  void adjustRow(QVector<QVariant>& row) override {
    for (int i = 0; i < row.size() && i < scales_.size(); ++i) {
      if (row[i].isNull()) continue;
      if (timeText_[i]) {
        row[i] = WithoutTrailingZeros(row[i].toString().trimmed());
        continue;
      }
      if (scales_[i] < 0) continue;
      bool ok = false;
      const double value = row[i].toDouble(&ok);
      if (ok) row[i] = QString::number(value, 'f', scales_[i]);
    }
  }

 private:
  QVector<int> scales_;     // decimals of each scaled column, -1 for the others
  QVector<bool> timeText_;  // times and timestamps read as text
};

}  // namespace

std::unique_ptr<TCursor> OpenFirebirdCursor(QSqlDatabase& db, const QString& sql,
                                            const QVariantList& bindings, const QString& label) {
  bool ok = false;
  QSqlQuery prepared = PreparedQuery(db, sql, bindings, &ok);
  if (!ok) {
    const QString server = prepared.lastError().text().trimmed();
    throw EDBEngineError(QStringLiteral("Query failed (%1): %2").arg(label, server), server);
  }
  const std::optional<QVector<TOutputColumn>> columns = DescribeOutput(prepared);
  if (columns && std::any_of(columns->begin(), columns->end(),
                             [](const TOutputColumn& c) { return IsTimeOfDay(c.sqlType); })) {
    // A statement that cannot stand inside a SELECT (a CTE, a lock clause)
    // runs as it is, its times to the millisecond.
    QSqlQuery casting = PreparedQuery(db, CastingSelect(sql, *columns), bindings, &ok);
    if (ok) return std::make_unique<TFirebirdCursor>(db, std::move(casting), label, *columns);
  }
  return std::make_unique<TFirebirdCursor>(db, std::move(prepared), label,
                                           QVector<TOutputColumn>{});
}

}  // namespace strandix
