// strandix sql ALIAS TABLE [--depth N]: the text a view of the table sends,
// QueryText + " " + OrderByText, composed by the view's own ComposeViewSQL
// from the structure component's cached options and trees. Without --depth
// the table's cached tree is used (or built at the view's default depth and
// kept, as a view keeps it); with --depth a fresh tree of that depth is
// composed and not kept.
#include "components/compose/SelectComposition.h"
#include "components/compose/TreeBuilding.h"
#include "components/structure/DBStruct.h"
#include "platform/engine/Session.h"
#include "tools/strandix/Commands.h"

namespace strandix::cli {

int RunSql(const QStringList& argsIn, TCliContext& context) {
  QStringList args = argsIn;
  int depth = -1;
  const qsizetype depthAt = args.indexOf(QStringLiteral("--depth"));
  if (depthAt >= 0) {
    bool ok = false;
    depth = depthAt + 1 < args.size() ? args[depthAt + 1].toInt(&ok) : -1;
    if (!ok || depth < 0 || depth > 255) {
      context.err << "strandix: --depth takes a number from 0 to 255\n";
      return 2;
    }
    args.remove(depthAt, 2);
  }
  if (args.size() != 2) {
    context.err << "usage: strandix sql ALIAS TABLE [--depth N]\n";
    return 2;
  }
  const QString alias = args[0];
  if (!Session().IsAlias(alias)) {
    context.err << "strandix: unknown alias '" << alias << "' (see 'strandix aliases')\n";
    return 1;
  }
  // The cache is read on connecting and written when the component goes away.
  TDBStruct db;
  db.SetLoginPrompt(false);
  db.SetDatabaseName(QStringLiteral("strandix-cli"));
  db.SetAliasName(alias);
  db.SetConnected(true);
  TDepTableNode* table = db.FindTable(args[1]);

  TTreeBuildSettings build;
  if (depth >= 0) build.MaxPassInDepth = quint8(depth);
  build.MaxTableNodes = TableNodeBound(db);
  TTreeBuilder builder(db, build);
  TTVNode* fresh = nullptr;
  TTVNode* root = table->Tree;
  if (depth >= 0 || !KeptTreeUsable(db, root)) {
    builder.Reset();
    root = builder.BuildTableTree(table);
    if (depth >= 0) {
      fresh = root;
    } else {
      FreeTree(table->Tree);
      table->Tree = root;
    }
  }

  TCompositionState state;
  state.SortList.OnChange = [&] { SortListChanged(state.SortList, [&] { return table; }); };
  TComposeOptions options;
  options.OuterJoin = db.OuterJoin();
  options.ShowPrimaryKeyFields = db.ShowPrimaryKeyFields();
  options.ShowForeignKeyFields = db.ShowForeignKeyFields();
  try {
    ComposeViewSQL(db, *table, options, ComposeTreeFromNodes(root), state);
  } catch (...) {
    FreeTree(fresh);
    throw;
  }
  const int leftOut = LeftOutMasters(db, root, build);
  FreeTree(fresh);
  if (leftOut > 0)
    context.err << "strandix: " << leftOut << " master table" << (leftOut == 1 ? "" : "s")
                << " left out: the tree holds at most " << build.MaxTableNodes << " tables\n";
  context.out << state.SentText() << "\n";
  return 0;
}

}  // namespace strandix::cli
