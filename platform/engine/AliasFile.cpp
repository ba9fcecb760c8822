#include "platform/engine/AliasFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "platform/engine/Drivers.h"
#include "platform/engine/EngineErrors.h"

namespace strandix {

namespace {

const QString kType = QStringLiteral("TYPE");
const QString kPassword = QStringLiteral("PASSWORD");

[[noreturn]] void fail(const QString& path, const QString& alias, int line, const QString& what) {
  QString where = QStringLiteral("Alias file %1, line %2").arg(path).arg(line);
  if (!alias.isEmpty()) where += QStringLiteral(", alias %1").arg(alias);
  throw EAliasError(where + QStringLiteral(": ") + what);
}

// Readable or writable by anyone but the owner.
bool sharedWithOthers(const QString& path) {
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                          QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                          QFileDevice::WriteOther | QFileDevice::ExeOther;
  return (QFileInfo(path).permissions() & others) != 0;
}

void checkEntry(const QString& path, const TAliasEntry& e, const QHash<QString, int>& keyLines,
                bool shared) {
  if (e.driver.isEmpty()) fail(path, e.name, e.line, QStringLiteral("no TYPE given"));
  const TDriverInfo* driver = FindDriver(e.driver);
  if (!driver)
    fail(path, e.name, keyLines.value(kType),
         QStringLiteral("unknown TYPE '%1' (known: %2)").arg(e.driver, DriverNames().join(", ")));
  for (const QString& p : driver->requiredParams)
    if (e.params.value(p).trimmed().isEmpty())
      fail(path, e.name, e.line, QStringLiteral("missing required parameter '%1'").arg(p));
  if (shared && e.params.contains(kPassword))
    fail(path, e.name, keyLines.value(kPassword),
         QStringLiteral("a PASSWORD is only used from an alias file that no one but its owner "
                        "can read (chmod 600 %1); remove it to be asked for the password instead")
             .arg(path));
}

}  // namespace

QList<TAliasEntry> ReadAliasFile(const QString& path) {
  QList<TAliasEntry> entries;
  QFile file(path);
  if (!file.exists()) return entries;
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    throw EAliasError(
        QStringLiteral("Alias file %1: cannot be read (%2)").arg(path, file.errorString()));
  const bool shared = sharedWithOthers(path);

  QHash<QString, int> keyLines;  // of the current section, keys upper case
  auto finish = [&] {
    if (!entries.isEmpty()) checkEntry(path, entries.last(), keyLines, shared);
    keyLines.clear();
  };
  int lineNo = 0;
  while (!file.atEnd()) {
    ++lineNo;
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
      continue;
    const QString alias = entries.isEmpty() ? QString() : entries.last().name;
    if (line.startsWith(QLatin1Char('['))) {
      const QString name =
          line.endsWith(QLatin1Char(']')) ? line.mid(1, line.size() - 2).trimmed() : QString();
      if (name.isEmpty())
        fail(path, alias, lineNo, QStringLiteral("malformed section header, expected [ALIAS]"));
      finish();
      if (name.compare(QStringLiteral("DEMO"), Qt::CaseInsensitive) == 0)
        fail(path, name, lineNo,
             QStringLiteral("DEMO is the built-in alias and cannot be redefined"));
      for (const TAliasEntry& e : entries)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
          fail(path, name, lineNo,
               QStringLiteral("alias defined twice (first on line %1)").arg(e.line));
      entries.append({name, QString(), TParams(), lineNo});
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0) fail(path, alias, lineNo, QStringLiteral("malformed line, expected NAME=value"));
    if (entries.isEmpty())
      fail(path, QString(), lineNo, QStringLiteral("parameter outside any [ALIAS] section"));
    const QString key = line.left(eq).trimmed().toUpper();
    const QString value = line.mid(eq + 1).trimmed();
    if (keyLines.contains(key))
      fail(path, alias, lineNo,
           QStringLiteral("parameter '%1' given twice (first on line %2)")
               .arg(key)
               .arg(keyLines.value(key)));
    keyLines.insert(key, lineNo);
    TAliasEntry& e = entries.last();
    if (key == kType) {
      const TDriverInfo* d = FindDriver(value);
      e.driver = d ? d->name : value;
    } else {
      e.params.setValue(key, value);
    }
  }
  finish();
  return entries;
}

}  // namespace strandix
