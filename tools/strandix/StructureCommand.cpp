#include <QElapsedTimer>

#include "components/structure/DBStruct.h"
#include "tools/strandix/Commands.h"
#include "tools/strandix/StructureText.h"

namespace strandix::cli {

namespace {
const char* const kUsage = "usage: strandix structure ALIAS [--reread]\n";
}

int RunStructure(const QStringList& args, TCliContext& context) {
  QStringList rest = args;
  const bool reread = rest.removeAll(QStringLiteral("--reread")) > 0;
  if (rest.size() != 1) {
    context.err << kUsage;
    return 2;
  }
  const QString alias = rest.first();
  if (!KnownAlias(alias, context)) return 1;
  QElapsedTimer timer;
  timer.start();
  // The structure is saved to the cache when the component goes away.
  TDBStruct db;
  db.SetLoginPrompt(false);  // no one to ask: the alias or the engine's password file serves
  db.SetDatabaseName(QStringLiteral("strandix-cli"));
  db.SetAliasName(alias);
  db.SetConnected(true);
  const bool cached = db.LastLoadSource() == TStructureSource::Cache;
  if (context.verbose)
    context.err << "structure of " << alias
                << (cached ? " loaded from the cache" : " read from the database") << " in "
                << timer.elapsed() << " ms"
                << (cached
                        ? QString()
                        : QStringLiteral(" (%1 catalogue queries)").arg(db.LastCatalogueQueries()))
                << "\n";
  // A structure just read from the database needs no second read.
  if (reread && cached) {
    timer.restart();
    db.RereadStructure();  // a failure keeps the cached structure and its entry
    if (context.verbose)
      context.err << "structure of " << alias << " read again from the database in "
                  << timer.elapsed() << " ms (" << db.LastCatalogueQueries()
                  << " catalogue queries)\n";
  }
  WriteStructureText(db.Tables(), context.out);
  return 0;
}

}  // namespace strandix::cli
