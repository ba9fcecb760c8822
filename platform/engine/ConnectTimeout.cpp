#include "platform/engine/ConnectTimeout.h"

#include <QSqlDatabase>
#include <QStringList>

#include "platform/engine/Params.h"

namespace strandix {

namespace {

const QString kMariaDbOption = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT");

// Qt's drivers take their options as "NAME=value" separated by ";".
QString WithOption(const QString& options, const QString& name, int value) {
  QStringList kept;
  for (const QString& o : options.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (o.section(QLatin1Char('='), 0, 0).trimmed().compare(name, Qt::CaseInsensitive) != 0)
      kept << o;
  kept << QStringLiteral("%1=%2").arg(name).arg(value);
  return kept.join(QLatin1Char(';'));
}

}  // namespace

int ConnectTimeoutSeconds(const QString& text) {
  if (text.trimmed().isEmpty()) return kDefaultConnectTimeout;
  bool ok = false;
  const int seconds = text.trimmed().toInt(&ok);
  return ok && seconds >= 1 && seconds <= kMaxConnectTimeout ? seconds : -1;
}

int ConnectTimeoutSeconds(const TParams& params) {
  const int seconds = ConnectTimeoutSeconds(params.value(kConnectTimeoutParam));
  return seconds > 0 ? seconds : kDefaultConnectTimeout;
}

bool ClientBoundsConnect(const QString& qtDriver) {
  return qtDriver == QLatin1String("QPSQL") || qtDriver == QLatin1String("QMYSQL");
}

void ApplyConnectTimeout(QSqlDatabase& db, int seconds) {
  // libpq counts the whole log-in (also a server that accepts and never
  // answers); MariaDB's client counts the connect and the greeting.
  if (db.driverName() == QLatin1String("QPSQL"))
    db.setConnectOptions(
        WithOption(db.connectOptions(), QStringLiteral("connect_timeout"), seconds));
  else if (db.driverName() == QLatin1String("QMYSQL"))
    db.setConnectOptions(WithOption(db.connectOptions(), kMariaDbOption, seconds));
  // ODBC drivers may honour a login timeout, or not: the wait around the
  // connect bounds it either way (ClientBoundsConnect), and the attempt it
  // leaves ends by itself where the driver does.
  else if (db.driverName() == QLatin1String("QODBC"))
    db.setConnectOptions(
        WithOption(db.connectOptions(), QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT"), seconds));
}

int MariaDbConnectTimeout(const QString& connectOptions) {
  for (const QString& o : connectOptions.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (o.section(QLatin1Char('='), 0, 0).trimmed().compare(kMariaDbOption, Qt::CaseInsensitive) ==
        0)
      return o.section(QLatin1Char('='), 1).trimmed().toInt();
  return 0;
}

}  // namespace strandix
