#include "tools/strandix/Commands.h"

namespace strandix::cli {

const QList<TCliCommand>& Commands() {
  static const QList<TCliCommand> commands{
      {"aliases", "aliases", RunAliases},
      {"structure", "structure ALIAS [--reread]", RunStructure},
      {"sql", "sql ALIAS TABLE [--depth N]", RunSql},
  };
  return commands;
}

}  // namespace strandix::cli
