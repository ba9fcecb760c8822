#include "SchemaScript.h"

namespace strandix::bench {

namespace {
QString TableName(int n) { return QStringLiteral("t%1").arg(n, 5, 10, QLatin1Char('0')); }
}  // namespace

QString SchemaScript(TBenchEngine engine, int tables, const QString& schema) {
  QString sql;
  sql.reserve(tables * 760);
  const bool postgres = engine == TBenchEngine::PostgreSQL;
  if (postgres) {
    const QString quoted =
        QLatin1Char('"') + QString(schema).replace("\"", "\"\"") + QLatin1Char('"');
    sql += "CREATE SCHEMA IF NOT EXISTS " + quoted + ";\nSET search_path TO " + quoted + ";\n";
  }
  // PostgreSQL keeps a lock per created table until the commit, and its
  // lock table (max_locks_per_transaction 64 x max_connections) holds a few
  // thousand: the tables are created in transactions of kBatch tables.
  const int batch = engine == TBenchEngine::PostgreSQL ? kPostgresBatch : tables;
  sql += "BEGIN;\n";
  static const char* kTypes[] = {"varchar(20)", "integer",   "numeric(12,2)", "date",
                                 "varchar(60)", "timestamp", "smallint",      "varchar(10)"};
  for (int n = 1; n <= tables; ++n) {
    sql += "CREATE TABLE " + TableName(n) +
           " (id integer NOT NULL PRIMARY KEY, name varchar(40) NOT NULL";
    for (int c = 1; c <= 17; ++c)
      sql += QStringLiteral(", c%1 %2").arg(c, 2, 10, QLatin1Char('0')).arg(kTypes[c % 8]);
    if (n > 1) sql += ", prev_id integer REFERENCES " + TableName(n - 1) + " (id)";
    if (n > 2 && n % 2 == 0) sql += ", half_id integer REFERENCES " + TableName(n / 2) + " (id)";
    sql += ");\n";
    if (postgres) sql += "COMMENT ON TABLE " + TableName(n) + " IS '" + kBenchTableComment + "';\n";
    if (n % batch == 0 && n < tables) sql += "COMMIT;\nBEGIN;\n";
  }
  sql += "COMMIT;\n";
  return sql;
}

}  // namespace strandix::bench
