// strandix sql ALIAS TABLE [--depth N]: the text a view of the table sends,
// QueryText + " " + OrderByText, composed by the view's own ComposeViewSQL
// from the structure component's cached options and trees. Without --depth
// the table's cached tree is used (or built at the view's default depth and
// kept, as a view keeps it); with --depth a fresh tree of that depth is
// composed and not kept.
#include "components/structure/DBStruct.h"
#include "tools/strandix/Commands.h"
#include "tools/strandix/ViewComposition.h"

namespace strandix::cli {

int RunSql(const QStringList& argsIn, TCliContext& context) {
  QStringList args = argsIn;
  int depth = -1;
  if (!TakeDepth(args, depth, context.err)) return 2;
  if (args.size() != 2) {
    context.err << "usage: strandix " << CommandNamed("sql")->usage << "\n";
    return 2;
  }
  const QString alias = args[0];
  if (!KnownAlias(alias, context)) return 1;
  TDBStruct db;
  ConnectForCommand(db, alias);
  TComposedView view;
  ComposeTableView(db, args[1], depth, view);
  ReportLeftOutMasters(view, context.err);
  context.out << view.state.SentText() << "\n";
  return 0;
}

}  // namespace strandix::cli
