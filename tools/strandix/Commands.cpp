/*
 * Holds the tool's table of subcommands and the lookups over it. Commands builds the list once,
 * CommandNamed searches it by name, and KnownAlias checks an alias against the session, writing
 * the complaint to the context's error stream.
 */
#include "tools/strandix/Commands.h"

#include "platform/engine/Session.h"

namespace strandix::cli {

const QList<TCliCommand>& Commands() {
  // Built once on the first call and returned by reference, so the pointers CommandNamed hands out
  // stay valid for the rest of the program.
  static const QList<TCliCommand> commands{
      {"aliases", "aliases",
       "Lists the usable aliases, one a line. Problems of the alias file go to standard error.",
       RunAliases},
      {"structure", "structure ALIAS [--reread]",
       "Writes the structure of the alias's database: tables, fields and masters.\n"
       "The structure comes from the cache when it holds it.\n"
       "  --reread  read it from the database again and keep it in the cache",
       RunStructure},
      {"sql", "sql ALIAS TABLE [--depth N]",
       "Writes the SELECT a view of TABLE sends, its masters joined.\n"
       "  --depth N  join masters N levels deep (0 to 255) instead of the kept tree",
       RunSql},
      {"rows", "rows ALIAS TABLE [--depth N] [--limit N] [--format csv|tsv|table]",
       "Writes the rows a view of TABLE shows, its masters joined, headed by the view's\n"
       "column labels, in UTF-8. Rows go out as the database sends them.\n"
       "  --depth N     join masters N levels deep (0 to 255) instead of the kept tree\n"
       "  --limit N     stop after N rows\n"
       "  --format F    csv (RFC 4180, the default), tsv (backslash escapes) or table",
       RunRows},
      {"details", "details ALIAS TABLE",
       "Writes the navigation entries the popup menu of a view of TABLE offers: the detail\n"
       "tables of TABLE, then, under each checked master of its tree, that master's detail\n"
       "tables; each as the detail table and its link fields.",
       RunDetails},
      {"count", "count ALIAS TABLE [--by COL,...]",
       "Counts the rows a view of TABLE shows, over its joins and conditions.\n"
       "  --by COL,...  group by these columns: keys such as t2.NAME, or a column of TABLE",
       RunCount},
  };
  return commands;
}

const TCliCommand* CommandNamed(const QString& name) {
  // Compared exactly and case-sensitively, so "Rows" finds nothing.
  for (const TCliCommand& c : Commands())
    if (name == QLatin1String(c.name)) return &c;
  return nullptr;
}

bool KnownAlias(const QString& alias, TCliContext& context) {
  // Returns without any output when the session knows the alias; otherwise the message points to
  // the aliases command, and the callers shown then return 1.
  if (Session().IsAlias(alias)) return true;
  context.err << "strandix: unknown alias '" << alias << "' (see 'strandix aliases')\n";
  return false;
}

}  // namespace strandix::cli
