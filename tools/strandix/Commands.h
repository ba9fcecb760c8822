// The subcommands of the strandix tool. A subcommand is a function taking
// its own arguments (after the subcommand name) and returning the exit code.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace strandix::cli {

struct TCliContext {
  bool verbose = false;  // timings and sources on stderr
  QTextStream& out;
  QTextStream& err;
};

struct TCliCommand {
  const char* name;
  const char* usage;
  int (*run)(const QStringList& args, TCliContext& context);
};

// All subcommands, in the order the usage text lists them.
const QList<TCliCommand>& Commands();

int RunAliases(const QStringList& args, TCliContext& context);
int RunStructure(const QStringList& args, TCliContext& context);
int RunSql(const QStringList& args, TCliContext& context);

}  // namespace strandix::cli
