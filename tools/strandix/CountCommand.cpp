// strandix count ALIAS TABLE [--by COL,...]: the rows a view of TABLE
// shows, counted over the view's own FROM and WHERE, grouped by the
// columns named (column keys such as t2.NAME; a bare name is a column of
// the table itself). Tab-separated, headed by the grouped keys and
// "count".
#include "components/compose/CountStatement.h"
#include "components/compose/NodeKeys.h"
#include "components/model/TextHelpers.h"
#include "components/structure/DBStruct.h"
#include "platform/data/ValueText.h"
#include "tools/strandix/Commands.h"
#include "tools/strandix/RowFormats.h"
#include "tools/strandix/ViewComposition.h"

namespace strandix::cli {

namespace {

int UsageError(TCliContext& context, const QString& why) {
  if (!why.isEmpty()) context.err << "strandix: " << why << "\n";
  context.err << "usage: strandix " << CommandNamed("count")->usage << "\n";
  return 2;
}

// The position in ColumnKeys of a column named on the command line; -1
// when the view has none of that name.
int ColumnNamed(const QStringList& keys, const QString& name) {
  const QString key = name.contains(QLatin1Char('.')) ? name : FieldKey(QStringLiteral("t1"), name);
  for (int i = 0; i < keys.size(); ++i)
    if (SameTextAscii(keys[i], key)) return i;
  return -1;
}

}  // namespace

int RunCount(const QStringList& argsIn, TCliContext& context) {
  QStringList args = argsIn;
  QString by;
  if (!TakeOption(args, QStringLiteral("--by"), by))
    return UsageError(context, QStringLiteral("--by takes column names separated by commas"));
  for (const QString& a : args)
    if (a.startsWith(QLatin1String("--")))
      return UsageError(context, QStringLiteral("unknown option '%1'").arg(a));
  if (args.size() != 2) return UsageError(context, QString());
  const QString alias = args[0];
  if (!KnownAlias(alias, context)) return 1;
  TDBStruct db;
  ConnectForCommand(db, alias);
  TComposedView view;
  ComposeTableView(db, args[1], -1, view);
  QList<int> columns;
  QStringList header;
  for (const QString& name : by.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    const int i = ColumnNamed(view.state.ColumnKeys, name.trimmed());
    if (i < 0) {
      context.err << "strandix: the view of " << args[1] << " has no column '" << name.trimmed()
                  << "' (columns: " << view.state.ColumnKeys.join(QStringLiteral(", ")) << ")\n";
      return 1;
    }
    columns << i;
  }
  const QString statement = CountGroupByStatement(view.state, DialectOf(db), columns);
  // The chosen columns stand in the select list last chosen first.
  for (auto it = columns.crbegin(); it != columns.crend(); ++it)
    header << view.state.ColumnKeys[*it];
  header << QStringLiteral("count");
  if (context.verbose) context.err << statement << "\n";
  const std::unique_ptr<TCursor> cursor = db.OpenCursor(statement);
  context.out << FormatRow(TRowFormat::Tsv, header, {});
  QVector<QVariant> row;
  QStringList cells;
  while (cursor->fetch(row)) {
    cells.clear();
    for (const QVariant& v : row) cells << (v.isNull() ? QString() : v.toString());
    context.out << FormatRow(TRowFormat::Tsv, cells, {});
  }
  cursor->close();
  return 0;
}

}  // namespace strandix::cli
