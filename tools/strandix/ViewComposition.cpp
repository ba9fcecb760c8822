/*
 * Prepares a table's view for the commands. It connects the structure component without a prompt,
 * finds the table (falling back to a case-insensitive match), picks or builds its tree, and
 * composes the view's statement and each column's structure field into a TComposedView. The option
 * helpers remove each taken name and value from the argument list, so that what remains is
 * positional.
 */
#include "tools/strandix/ViewComposition.h"

#include <QTextStream>

#include "components/compose/NodeKeys.h"
#include "components/compose/SelectComposition.h"
#include "components/compose/TreeBuilding.h"
#include "components/model/StrandixError.h"
#include "components/structure/DBStruct.h"

namespace strandix::cli {

namespace {

// The structure's field of each select-list column, found through the table
// node of the column's alias in the composed tree.
QVector<const TDepFieldNode*> StructureFields(const TDBStruct& db, const TComposeTree& tree,
                                              const QStringList& columnKeys) {
  QVector<const TDepFieldNode*> fields;
  fields.reserve(columnKeys.size());
  for (const QString& key : columnKeys) {
    const TDepFieldNode* field = nullptr;
    const QString alias = AliasOfColumn(key);
    for (int i = 0; i < tree.Count(); ++i) {
      const TTVNode* node = tree[i].node;
      // Only table nodes in root or master state are considered. The first node with the column's
      // alias ends the search, whether or not the field is found.
      if (!node->Table || !(IsRootState(tree[i].state) || IsMasterState(tree[i].state))) continue;
      if (AliasOfNode(node) != alias) continue;
      try {
        field = db.FindField(node->Table, FieldOfColumn(key));
      } catch (const EStrandixError&) {
        // A column the structure lacks keeps the type its values show.
      }
      break;
    }
    fields << field;
  }
  return fields;
}

// The table called tableName; else the one table whose name differs only in
// case (a command line says ORDERS where PostgreSQL keeps orders); else the
// structure's own error.
TDepTableNode* TableNamed(const TDBStruct& db, const QString& tableName) {
  try {
    return db.FindTable(tableName);
  } catch (const EStrandixError&) {
    TDepTableNode* only = nullptr;
    for (TDepTableNode* t = db.Tables(); t; t = t->Next) {
      if (t->TableName.compare(tableName, Qt::CaseInsensitive) != 0) continue;
      // A second case-insensitive match makes the name ambiguous, so the exact-name lookup's error
      // is rethrown instead.
      if (only) throw;
      only = t;
    }
    if (!only) throw;
    return only;
  }
}

}  // namespace

void ConnectForCommand(TDBStruct& db, const QString& alias) {
  db.SetLoginPrompt(false);
  db.SetDatabaseName(QStringLiteral("strandix-cli"));
  db.SetAliasName(alias);
  db.SetConnected(true);
}

void ComposeTableView(TDBStruct& db, const QString& tableName, int depth, TComposedView& view) {
  TDepTableNode* table = TableNamed(db, tableName);
  TTreeBuildSettings build;
  if (depth >= 0) build.MaxPassInDepth = quint8(depth);
  build.MaxTableNodes = TableNodeBound(db);
  TTreeBuilder builder(db, build);
  // A tree of another depth is this command's own; a rebuilt kept tree
  // replaces the table's.
  TOwnedTree ownTree;
  TTVNode* root = table->Tree;
  // An explicit depth always builds a fresh tree that is dropped on return. Without one, the kept
  // tree is rebuilt only when it is unusable, and is then attached to the table.
  if (depth >= 0 || !KeptTreeUsable(db, root)) {
    builder.Reset();
    TOwnedTree built = builder.BuildTableTree(table);
    root = built.get();
    if (depth >= 0)
      ownTree = std::move(built);
    else
      Attach(table->Tree, std::move(built));
  }

  TCompositionState& state = view.state;
  state.SortList.OnChange = [&state, table] {
    SortListChanged(state.SortList, [table] { return table; });
  };
  TComposeOptions options;
  options.OuterJoin = db.OuterJoin();
  options.ShowPrimaryKeyFields = db.ShowPrimaryKeyFields();
  options.ShowForeignKeyFields = db.ShowForeignKeyFields();
  const TComposeTree tree = ComposeTreeFromNodes(root);
  ComposeViewSQL(db, *table, options, tree, state);
  // Matches ColumnKeys by position, so RunRows indexes it by result column.
  view.columnFields = StructureFields(db, tree, state.ColumnKeys);
  view.leftOutMasters = LeftOutMasters(db, root, build);
  view.maxTableNodes = build.MaxTableNodes;
}

void ReportLeftOutMasters(const TComposedView& view, QTextStream& err) {
  if (view.leftOutMasters <= 0) return;
  err << "strandix: " << view.leftOutMasters << " master table"
      << (view.leftOutMasters == 1 ? "" : "s") << " left out: the tree holds at most "
      << view.maxTableNodes << " tables\n";
}

bool TakeOption(QStringList& args, const QString& name, QString& value) {
  const qsizetype at = args.indexOf(name);
  if (at < 0) return true;
  // A name given as the last argument has no value: this fails and leaves args unchanged.
  if (at + 1 >= args.size()) return false;
  value = args[at + 1];
  args.remove(at, 2);
  return true;
}

bool TakeDepth(QStringList& args, int& depth, QTextStream& err) {
  QString text;
  bool ok = TakeOption(args, QStringLiteral("--depth"), text);
  // A --depth with no value arrives with ok false and null text, which toInt also rejects, so it
  // gets the message below.
  if (ok && text.isNull()) return true;
  const int value = text.toInt(&ok);
  // Bounded so that the quint8 in ComposeTableView never wraps; 300 would become 44.
  if (!ok || value < 0 || value > 255) {
    err << "strandix: --depth takes a number from 0 to 255\n";
    return false;
  }
  depth = value;
  return true;
}

}  // namespace strandix::cli
