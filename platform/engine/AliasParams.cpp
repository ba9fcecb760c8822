/*
 * Builds what a person fills in for an alias of a driver. AliasParamsOf takes the parameters the
 * alias file accepts for the driver, leaves out PASSWORD, marks those the driver table requires,
 * and attaches a one-line meaning looked up in kMeanings. DriverMeaning describes the driver
 * itself.
 */
#include "platform/engine/AliasParams.h"

#include "platform/engine/AliasFile.h"
#include "platform/engine/ConnectTimeout.h"
#include "platform/engine/Drivers.h"

namespace strandix {

namespace {

struct TMeaning {
  const char* driver;  // nullptr: any driver without a meaning of its own
  const char* param;
  const char* meaning;
};

// A driver whose parameter is read its own way says so in a row of its
// own; a parameter without any row is shown with its name alone.
constexpr TMeaning kMeanings[] = {
    {"STANDARD", "PATH", "The database file (it must exist; nothing is created)"},
    {"INTRBASE", "SERVER NAME",
     "host:/path/file.fdb or host/port:/path/file.fdb on a server; a plain path opens the "
     "file in this process"},
    {"ODBC", "DSN", "A data source of unixODBC (odbc.ini); or give DRIVER instead"},
    {"ODBC", "DRIVER",
     "A driver by its name in unixODBC's odbcinst.ini, with SERVER NAME and DATABASE NAME"},
    {"ODBC", "SERVER NAME", "host or host:port, passed to the driver as SERVER and PORT"},
    {"ODBC", "DATABASE NAME", "The database, passed to the driver as DATABASE"},
    {"POSTGRESQL", "SERVER NAME", "host or host:port of the server, e.g. 127.0.0.1:5432"},
    {"MYSQL", "SERVER NAME", "host or host:port of the server, e.g. 127.0.0.1:3306"},
    {nullptr, "SERVER NAME", "host or host:port of the server"},
    {nullptr, "DATABASE NAME", "The database on the server"},
    {nullptr, "USER NAME", "Who logs in; the password is asked for when connecting"},
    {nullptr, "CONNECT TIMEOUT", "Seconds to wait for the connection, 1 to 3600 (15 if empty)"},
};

// Scans every row whose param matches. A row for this very driver wins at once; otherwise the
// first general row (driver nullptr) is kept. For ODBC asking SERVER NAME, the ODBC row is
// returned although a general row follows. For STANDARD asking SERVER NAME, the general text is
// returned. A name with no row at all gives empty text.
QString MeaningOf(const TDriverInfo& driver, const QString& param) {
  const char* general = nullptr;
  for (const TMeaning& m : kMeanings) {
    if (param.compare(QLatin1String(m.param), Qt::CaseInsensitive) != 0) continue;
    if (!m.driver) {
      if (!general) general = m.meaning;
    } else if (driver.name.compare(QLatin1String(m.driver), Qt::CaseInsensitive) == 0) {
      return QString::fromUtf8(m.meaning);
    }
  }
  return general ? QString::fromUtf8(general) : QString();
}

}  // namespace

// INTRBASE gets wording of its own because it reaches either a server or a file opened in this
// process; every other driver is told apart by sqlBased alone.
QString DriverMeaning(const TDriverInfo& driver) {
  if (driver.name.compare(QLatin1String("INTRBASE"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("A %1 database, on a server or in a file opened here")
        .arg(driver.engineLabel);
  return driver.sqlBased ? QStringLiteral("A database on a %1 server").arg(driver.engineLabel)
                         : QStringLiteral("A %1 database file").arg(driver.engineLabel);
}

QList<TAliasParam> AliasParamsOf(const TDriverInfo& driver) {
  QList<TAliasParam> params;
  // Keeps the order the alias file's rules give, and the required flag is a case-insensitive match
  // against requiredParams.
  for (const QString& name : AcceptedAliasParams(driver)) {
    if (name.compare(QLatin1String("PASSWORD"), Qt::CaseInsensitive) == 0) continue;
    params.append(
        {name, driver.requiredParams.contains(name, Qt::CaseInsensitive), MeaningOf(driver, name)});
  }
  return params;
}

}  // namespace strandix
