#include "platform/engine/Session.h"
#include "tools/strandix/Commands.h"

namespace strandix::cli {

int RunAliases(const QStringList& args, TCliContext& context) {
  if (!args.isEmpty()) {
    context.err << "usage: strandix aliases\n";
    return 2;
  }
  QStringList names;
  Session().GetAliasNames(names);
  for (const QString& n : names) context.out << n << "\n";
  return 0;
}

}  // namespace strandix::cli
