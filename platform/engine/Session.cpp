/*
 * Resolves alias names to their driver and parameters, and keeps a list of open databases that can
 * be found by name. Aliases load on the first lookup: the built-in DEMO alias comes first and the
 * alias file's entries follow, and a map goes from each case-folded name to its position in the
 * list. Problems in the file become warnings, and each left-out alias keeps its message so that a
 * lookup can say why it is missing. ReloadAliases only empties this state, so the file is read
 * again on the next lookup.
 */
#include "platform/engine/Session.h"

#include <QDir>

#include "platform/engine/AliasFile.h"
#include "platform/engine/Database.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/PrintableText.h"

namespace strandix {

namespace {
const QString kDemo = QStringLiteral("DEMO");

// The XDG variable when it is set and not empty; otherwise the home folder plus the fallback, for
// example ~/.config for XDG_CONFIG_HOME.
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

// One session per process, built on the first call.
TSession& Session() {
  static TSession session;
  return session;
}

// Nothing is read here; clearing loaded_ makes the next lookup through ensureLoaded read the alias
// file again.
void TSession::ReloadAliases() {
  loaded_ = false;
  aliases_.clear();
  index_.clear();
  leftOut_.clear();
  warnings_.clear();
}

void TSession::ensureLoaded() {
  if (loaded_) return;
  // Starts from empty, so entries left by an earlier attempt that never reached loaded_ = true are
  // not doubled.
  ReloadAliases();
  TParams demo;
  demo.setValue(QStringLiteral("PATH"), DemoDatabasePath());
  aliases_.append({kDemo, QStringLiteral("STANDARD"), demo});
  TAliasFile file = ReadAliasFile(AliasFilePath());
  for (TAliasEntry& e : file.entries)
    aliases_.append({std::move(e.name), std::move(e.driver), std::move(e.params)});
  // The index is filled in list order, so when a later alias folds to the same name as DEMO or an
  // earlier one, its index replaces the earlier one; GetAliasNames still lists both.
  for (qsizetype i = 0; i < aliases_.size(); ++i) index_.insert(aliases_[i].name.toCaseFolded(), i);
  for (const TAliasProblem& p : file.problems) {
    warnings_ << p.message;
    // A left-out alias is recorded only when no loaded alias has its folded name; its message
    // stays in warnings_ either way.
    if (p.leftOut && !p.alias.isEmpty() && !index_.contains(p.alias.toCaseFolded()))
      leftOut_.insert(p.alias.toCaseFolded(), p.message);
  }
  // Set only at the end, so a load that stops partway is run again in full.
  loaded_ = true;
}

const TSession::Alias& TSession::find(const QString& alias) {
  ensureLoaded();
  const QString key = alias.toCaseFolded();
  const auto i = index_.constFind(key);
  if (i != index_.cend()) return aliases_[*i];
  const auto why = leftOut_.constFind(key);
  // An alias the file left out raises its own problem message instead of the unknown-alias error.
  if (why != leftOut_.cend()) throw EAliasError(*why);
  throw EDatabaseError(QStringLiteral("Unknown alias '%1' (aliases are read from %2)")
                           .arg(EscapeControls(alias), EscapeControls(AliasFilePath())));
}

void TSession::GetAliasNames(QStringList& list) {
  ensureLoaded();
  list.clear();
  list.reserve(aliases_.size());
  for (const Alias& a : aliases_) list << a.name;
}

QStringList TSession::AliasFileWarnings() {
  ensureLoaded();
  return warnings_;
}

bool TSession::IsAlias(const QString& alias) {
  ensureLoaded();
  return index_.contains(alias.toCaseFolded());
}

QString TSession::GetAliasDriverName(const QString& alias) { return find(alias).driver; }

void TSession::GetAliasParams(const QString& alias, TParams& params) {
  params = find(alias).params;
}

void TSession::GetTableNames(const QString& databaseName, QStringList& list) {
  TDatabase* db = FindDatabase(databaseName);
  if (!db) throw EDatabaseError(QStringLiteral("Database '%1' is not open").arg(databaseName));
  list = db->ReadTableNames();
}

TDatabase* TSession::FindDatabase(const QString& databaseName) const {
  // The first open database whose name matches without regard to case is returned.
  for (TDatabase* db : databases_)
    if (db->DatabaseName().compare(databaseName, Qt::CaseInsensitive) == 0) return db;
  return nullptr;
}

void TSession::AddDatabase(TDatabase* db) {
  // Adding a pointer already in the list changes nothing, so a single RemoveDatabase is enough to
  // drop it.
  if (!databases_.contains(db)) databases_.append(db);
}

void TSession::RemoveDatabase(TDatabase* db) { databases_.removeAll(db); }

}  // namespace strandix
