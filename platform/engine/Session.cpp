#include "platform/engine/Session.h"

#include <QDir>

#include "platform/engine/AliasFile.h"
#include "platform/engine/Database.h"
#include "platform/engine/EngineErrors.h"

namespace strandix {

namespace {
const QString kDemo = QStringLiteral("DEMO");

QString homeBased(const char* xdgVariable, const QString& fallbackBelowHome) {
  QString base = qEnvironmentVariable(xdgVariable);
  if (base.isEmpty()) base = QDir::homePath() + fallbackBelowHome;
  return base;
}
}  // namespace

QString AliasFilePath() {
  const QString overridden = qEnvironmentVariable("STRANDIX_ALIASES");
  if (!overridden.isEmpty()) return overridden;
  return homeBased("XDG_CONFIG_HOME", QStringLiteral("/.config")) +
         QStringLiteral("/strandix/aliases.conf");
}

QString DemoDatabasePath() {
  const QString overridden = qEnvironmentVariable("STRANDIX_DEMO_DB");
  if (!overridden.isEmpty()) return overridden;
  return homeBased("XDG_DATA_HOME", QStringLiteral("/.local/share")) +
         QStringLiteral("/strandix/demo.sqlite");
}

TSession& Session() {
  static TSession session;
  return session;
}

void TSession::ReloadAliases() {
  loaded_ = false;
  aliases_.clear();
}

void TSession::ensureLoaded() {
  if (loaded_) return;
  QList<Alias> aliases;
  TParams demo;
  demo.setValue(QStringLiteral("PATH"), DemoDatabasePath());
  aliases.append({kDemo, QStringLiteral("STANDARD"), demo});
  // A bad file raises every time it is asked for, until it is mended.
  for (const TAliasEntry& e : ReadAliasFile(AliasFilePath()))
    aliases.append({e.name, e.driver, e.params});
  aliases_ = aliases;
  loaded_ = true;
}

void TSession::GetAliasNames(QStringList& list) {
  ensureLoaded();
  list.clear();
  for (const Alias& a : aliases_) list << a.name;
}

bool TSession::IsAlias(const QString& alias) {
  ensureLoaded();
  for (const Alias& a : aliases_)
    if (a.name.compare(alias, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString TSession::GetAliasDriverName(const QString& alias) {
  ensureLoaded();
  for (const Alias& a : aliases_)
    if (a.name.compare(alias, Qt::CaseInsensitive) == 0) return a.driver;
  throw EDatabaseError(
      QStringLiteral("Unknown alias '%1' (aliases are read from %2)").arg(alias, AliasFilePath()));
}

void TSession::GetAliasParams(const QString& alias, TParams& params) {
  ensureLoaded();
  for (const Alias& a : aliases_)
    if (a.name.compare(alias, Qt::CaseInsensitive) == 0) {
      params = a.params;
      return;
    }
  throw EDatabaseError(
      QStringLiteral("Unknown alias '%1' (aliases are read from %2)").arg(alias, AliasFilePath()));
}

void TSession::GetTableNames(const QString& databaseName, QStringList& list) {
  TDatabase* db = FindDatabase(databaseName);
  if (!db) throw EDatabaseError(QStringLiteral("Database '%1' is not open").arg(databaseName));
  list = db->Catalogue().tableNames(db->Connection());
}

TDatabase* TSession::FindDatabase(const QString& databaseName) const {
  for (TDatabase* db : databases_)
    if (db->DatabaseName().compare(databaseName, Qt::CaseInsensitive) == 0) return db;
  return nullptr;
}

void TSession::AddDatabase(TDatabase* db) {
  if (!databases_.contains(db)) databases_.append(db);
}

void TSession::RemoveDatabase(TDatabase* db) { databases_.removeAll(db); }

}  // namespace strandix
