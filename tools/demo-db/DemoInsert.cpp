#include "tools/demo-db/DemoInsert.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QTime>

#include "tools/demo-db/DemoSql.h"

namespace strandix::demodb {

namespace {

// How many rows one INSERT carries. Firebird has no multi-row VALUES; its
// embedded engine runs a prepared single-row insert fast enough.
int RowsPerStatement(TDemoEngine engine, int columns) {
  if (engine == TDemoEngine::Firebird) return 1;
  return qBound(1, 2000 / qMax(1, columns), 200);
}

// Dates and times as the ISO text the engines store or parse without
// surprises: SQLite keeps dates as text, and Qt would otherwise write
// timestamps with a "T" and milliseconds (and shift them to UTC for
// PostgreSQL).
QVariant EngineValue(const QVariant& v, TDemoEngine engine) {
  if (v.isNull()) return v;
  const bool asText = engine == TDemoEngine::SQLite || engine == TDemoEngine::PostgreSQL;
  switch (v.metaType().id()) {
    case QMetaType::QDateTime:
      return asText ? QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : v;
    case QMetaType::QDate:
      return engine == TDemoEngine::SQLite ? QVariant(v.toDate().toString(Qt::ISODate)) : v;
    case QMetaType::QTime:
      return engine == TDemoEngine::SQLite
                 ? QVariant(v.toTime().toString(QStringLiteral("HH:mm:ss")))
                 : v;
    default:
      return v;
  }
}

QString InsertText(const TDemoTable& table, int rows) {
  QString one = QStringLiteral("(");
  for (int c = 0; c < table.columns.size(); ++c)
    one += c ? QStringLiteral(",?") : QStringLiteral("?");
  one += QLatin1Char(')');
  QStringList values;
  for (int r = 0; r < rows; ++r) values << one;
  return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
      .arg(table.name, table.columns.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
}

}  // namespace

void InsertRows(QSqlDatabase& db, TDemoEngine engine, const TDemoTable& table) {
  const int total = static_cast<int>(table.rows.size());
  const int chunk = RowsPerStatement(engine, static_cast<int>(table.columns.size()));
  const QString what = QStringLiteral("inserting into %1").arg(table.name);
  QSqlQuery query(db);
  int prepared = 0;  // rows of the prepared statement
  for (int start = 0; start < total; start += chunk) {
    const int rows = qMin(chunk, total - start);
    if (rows != prepared) {
      if (!query.prepare(InsertText(table, rows))) ThrowQueryError(query, engine, what);
      prepared = rows;
    }
    int position = 0;
    for (int r = start; r < start + rows; ++r)
      for (const QVariant& v : table.rows.at(r))
        query.bindValue(position++, EngineValue(v, engine));
    if (!query.exec())
      ThrowQueryError(query, engine, what + QStringLiteral(" (row %1)").arg(start + 1));
  }
}

void ApplyUpdates(QSqlDatabase& db, TDemoEngine engine, const QList<TDemoUpdate>& updates) {
  QSqlQuery query(db);
  for (const TDemoUpdate& u : updates) {
    const QString what = QStringLiteral("setting %1.%2").arg(u.table, u.column);
    if (!query.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                           .arg(u.table, u.column, u.keyColumn)))
      ThrowQueryError(query, engine, what);
    query.bindValue(0, EngineValue(u.value, engine));
    query.bindValue(1, EngineValue(u.key, engine));
    if (!query.exec()) ThrowQueryError(query, engine, what);
  }
}

}  // namespace strandix::demodb
