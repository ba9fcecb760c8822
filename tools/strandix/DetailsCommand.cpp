// strandix details ALIAS TABLE: the navigation entries a view's popup menu
// offers on TABLE, from the structure and the kept tree, with the
// structure component's cached options: first the detail tables of TABLE,
// then one block per checked master of the tree with that master's detail
// tables. Each entry reads as the menu shows it: the detail table and its
// link fields. Entries whose kept tree hides its table are left out unless
// all tables are shown.
#include "components/compose/NavigationEntries.h"
#include "components/compose/NodeKeys.h"
#include "components/structure/DBStruct.h"
#include "tools/strandix/Commands.h"
#include "tools/strandix/ViewComposition.h"

namespace strandix::cli {

namespace {

void WriteEntries(const QList<TMenuSQL>& entries, const QString& indent, QTextStream& out) {
  for (const TMenuSQL& e : entries)
    if (e.Visible) out << indent << e.Caption << "\n";
}

// The checked masters the menu makes submenus of, in the menu's order.
void CollectMasters(const TTVNode* parent, bool extended, QList<const TTVNode*>& masters) {
  for (const TTVNode* n = parent->FirstChild; n; n = n->Next) {
    if (!IsMasterState(n->StateIndex)) continue;
    if (n->StateIndex == nsMasterChecked) masters << n;
    if (extended) CollectMasters(n, extended, masters);
  }
}

}  // namespace

int RunDetails(const QStringList& args, TCliContext& context) {
  if (args.size() != 2 || args[0].startsWith(QLatin1String("--")) ||
      args[1].startsWith(QLatin1String("--"))) {
    context.err << "usage: strandix " << CommandNamed("details")->usage << "\n";
    return 2;
  }
  const QString alias = args[0];
  if (!KnownAlias(alias, context)) return 1;
  TDBStruct db;
  ConnectForCommand(db, alias);
  TComposedView view;
  ComposeTableView(db, args[1], -1, view);
  const TDepTableNode* table = db.FindTable(args[1]);

  TNavigationSettings settings;
  settings.Dialect = DialectOf(db);
  settings.Extended = db.Extended();
  settings.ShowAllTables = db.ShowAllTables();
  WriteEntries(NavigationEntries(db, table->TableName, settings), QString(), context.out);
  if (!table->Tree) return 0;
  QList<const TTVNode*> masters;
  CollectMasters(table->Tree, settings.Extended, masters);
  for (const TTVNode* m : masters) {
    const QString master = m->Table         ? m->Table->TableName
                           : m->MasterTable ? m->MasterTable->TableName
                                            : QString();
    if (master.isEmpty()) continue;
    context.out << (settings.Extended ? m->name : m->InternalName) << ":\n";
    WriteEntries(NavigationEntries(db, master, settings), QStringLiteral("  "), context.out);
  }
  return 0;
}

}  // namespace strandix::cli
