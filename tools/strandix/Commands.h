// The subcommands of the strandix tool. A subcommand is a function taking
// its own arguments (after the subcommand name) and returning the exit code:
// 0 success, 1 an error (message on standard error), 2 a usage error.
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
  const char* usage;  // the command line, after "strandix "
  const char* help;   // what it does, for "strandix COMMAND --help"
  int (*run)(const QStringList& args, TCliContext& context);
};

// All subcommands, in the order the usage text lists them.
const QList<TCliCommand>& Commands();
// The subcommand called name; nullptr when none.
const TCliCommand* CommandNamed(const QString& name);

// Whether alias is one the session knows; when not, says so on err.
bool KnownAlias(const QString& alias, TCliContext& context);

int RunAliases(const QStringList& args, TCliContext& context);
int RunStructure(const QStringList& args, TCliContext& context);
int RunSql(const QStringList& args, TCliContext& context);
int RunRows(const QStringList& args, TCliContext& context);
int RunDetails(const QStringList& args, TCliContext& context);
int RunCount(const QStringList& args, TCliContext& context);

}  // namespace strandix::cli
