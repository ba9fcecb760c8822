/*
 * Quotes names for the statements the dataset layer writes.
 */
#include "platform/data/SqlNames.h"

namespace strandix {

QString QuoteSqlName(const QString& driver, const QString& name) {
  // The driver name is compared as given; TTable passes it upper-cased.
  const QChar q = driver == QLatin1String("MYSQL") ? QLatin1Char('`') : QLatin1Char('"');
  QString inner = name;
  // A quote inside the name is doubled: a"b becomes "a""b".
  inner.replace(q, QString(2, q));
  return q + inner + q;
}

QString QuoteSqlTable(const QString& driver, const TCatalogueTable& table) {
  const QString own = QuoteSqlName(driver, OwnTableName(table));
  return table.schema.isEmpty() ? own : QuoteSqlName(driver, table.schema) + u'.' + own;
}

}  // namespace strandix
