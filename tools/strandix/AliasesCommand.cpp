#include "platform/engine/Session.h"
#include "tools/strandix/Commands.h"

namespace strandix::cli {

// The usable aliases on standard output; what is wrong with the alias file
// (sections left out, parameters ignored) on standard error, without
// failing: the aliases listed can be used.
int RunAliases(const QStringList& args, TCliContext& context) {
  if (!args.isEmpty()) {
    context.err << "usage: strandix aliases\n";
    return 2;
  }
  QStringList names;
  Session().GetAliasNames(names);
  for (const QString& warning : Session().AliasFileWarnings())
    context.err << "strandix: warning: " << warning << "\n";
  for (const QString& n : names) context.out << n << "\n";
  return 0;
}

}  // namespace strandix::cli
