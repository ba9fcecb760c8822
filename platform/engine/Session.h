// The session: the aliases a person can connect to (the built-in DEMO plus
// those of the per-user alias file) and the databases open in this process,
// found by DatabaseName without regard to case.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/engine/Params.h"

namespace strandix {

class TDatabase;

class TSession {
 public:
  // Alias names: "DEMO" first, then the file's usable aliases in file order.
  // A bad section of the alias file leaves out that alias only.
  void GetAliasNames(QStringList& list);
  // What was wrong with the alias file when it was read, one message per
  // alias left out or parameter ignored, in line order; empty for a sound
  // file. The program shows them once, where it lists the aliases.
  QStringList AliasFileWarnings();
  QString GetAliasDriverName(const QString& alias);
  void GetAliasParams(const QString& alias, TParams& params);
  bool IsAlias(const QString& alias);
  // User tables of an open database (by DatabaseName), in the engine's order.
  void GetTableNames(const QString& databaseName, QStringList& list);

  // Open databases, registered by TDatabase itself.
  TDatabase* FindDatabase(const QString& databaseName) const;
  void AddDatabase(TDatabase* db);
  void RemoveDatabase(TDatabase* db);

  // Re-reads the alias file on next use (tests point STRANDIX_ALIASES elsewhere).
  void ReloadAliases();

 private:
  void ensureLoaded();
  struct Alias {
    QString name;
    QString driver;
    TParams params;
  };
  const Alias& find(const QString& alias);
  bool loaded_ = false;
  QList<Alias> aliases_;
  QHash<QString, qsizetype> index_;  // case-folded name -> position in aliases_
  QHash<QString, QString> leftOut_;  // case-folded name -> why it was left out
  QStringList warnings_;
  QList<TDatabase*> databases_;
};

TSession& Session();

// Path of the alias file: $STRANDIX_ALIASES, else
// $XDG_CONFIG_HOME/strandix/aliases.conf (default ~/.config/...).
QString AliasFilePath();
// Path of the bundled demo database file (built-in alias DEMO):
// $STRANDIX_DEMO_DB, else $XDG_DATA_HOME/strandix/demo.sqlite (default
// ~/.local/share/...), where the demo loader writes it.
QString DemoDatabasePath();

}  // namespace strandix
