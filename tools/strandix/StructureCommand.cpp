#include <QElapsedTimer>

#include "components/structure/DBStruct.h"
#include "platform/engine/Session.h"
#include "tools/strandix/Commands.h"
#include "tools/strandix/StructureText.h"

namespace strandix::cli {

int RunStructure(const QStringList& args, TCliContext& context) {
  if (args.size() != 1) {
    context.err << "usage: strandix structure ALIAS\n";
    return 2;
  }
  const QString alias = args.first();
  if (!Session().IsAlias(alias)) {
    context.err << "strandix: unknown alias '" << alias << "' (see 'strandix aliases')\n";
    return 1;
  }
  QElapsedTimer timer;
  timer.start();
  // The structure is saved to the cache when the component goes away.
  TDBStruct db;
  db.SetLoginPrompt(false);  // no one to ask: the alias or the engine's password file serves
  db.SetDatabaseName(QStringLiteral("strandix-cli"));
  db.SetAliasName(alias);
  db.SetConnected(true);
  if (context.verbose) {
    const bool cached = db.LastLoadSource() == TStructureSource::Cache;
    context.err << "structure of " << alias
                << (cached ? " loaded from the cache" : " read from the database") << " in "
                << timer.elapsed() << " ms";
    if (!cached) context.err << " (" << db.LastCatalogueQueries() << " catalogue queries)";
    context.err << "\n";
  }
  WriteStructureText(db.Tables(), context.out);
  return 0;
}

}  // namespace strandix::cli
