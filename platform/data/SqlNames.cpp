#include "platform/data/SqlNames.h"

#include <QStringList>

namespace strandix {

QString QuoteSqlName(const QString& driver, const QString& name) {
  const QChar q = driver == QLatin1String("MYSQL") ? QLatin1Char('`') : QLatin1Char('"');
  QString inner = name;
  inner.replace(q, QString(2, q));
  return q + inner + q;
}

QString QuoteSqlTable(const QString& driver, const QString& table) {
  if (driver == QLatin1String("POSTGRESQL")) {
    const qsizetype dot = table.indexOf(QLatin1Char('.'));
    if (dot > 0)
      return QuoteSqlName(driver, table.left(dot)) + QLatin1Char('.') +
             QuoteSqlName(driver, table.mid(dot + 1));
  }
  return QuoteSqlName(driver, table);
}

}  // namespace strandix
