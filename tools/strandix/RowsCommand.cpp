// strandix rows ALIAS TABLE [--depth N] [--limit N] [--format csv|tsv|table]:
// the rows a view of the table shows, masters joined, headed by the view's
// column labels and written as they come: each row goes out when the engine
// hands it over and is not kept, so memory stays flat however many rows
// there are. Values take the grid's text forms; the binary kinds the grid
// names by a mark ("(BLOB)", "(GRAPHIC)") are written as that mark, memos
// as their text.
#include <QElapsedTimer>

#include "components/structure/DBStruct.h"
#include "platform/data/CsvText.h"
#include "platform/data/ValueText.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/catalogue/FieldTypes.h"
#include "tools/strandix/Commands.h"
#include "tools/strandix/RowFormats.h"
#include "tools/strandix/ViewComposition.h"

namespace strandix::cli {

namespace {

// The table format's columns are as wide as their values usually are,
// capped as the grid caps them, and never narrower than their labels.
constexpr int kMostTableChars = 30;

struct TOutputColumn {
  int column;  // result column
  QString label;
  TValueContext context;
};

int UsageError(TCliContext& context, const QString& why) {
  if (!why.isEmpty()) context.err << "strandix: " << why << "\n";
  context.err << "usage: strandix " << CommandNamed("rows")->usage << "\n";
  return 2;
}

}  // namespace

int RunRows(const QStringList& argsIn, TCliContext& context) {
  QStringList args = argsIn;
  int depth = -1;
  if (!TakeDepth(args, depth, context.err)) return 2;
  QString limitText, formatName = QStringLiteral("csv");
  if (!TakeOption(args, QStringLiteral("--limit"), limitText))
    return UsageError(context, QStringLiteral("--limit takes a number of rows"));
  if (!TakeOption(args, QStringLiteral("--format"), formatName))
    return UsageError(context, QStringLiteral("--format takes csv, tsv or table"));
  qint64 limit = -1;
  if (!limitText.isNull()) {
    bool ok = false;
    limit = limitText.toLongLong(&ok);
    if (!ok || limit < 0)
      return UsageError(context, QStringLiteral("--limit takes a number of rows from 0"));
  }
  const std::optional<TRowFormat> format = RowFormatNamed(formatName);
  if (!format)
    return UsageError(context,
                      QStringLiteral("unknown format '%1' (csv, tsv or table)").arg(formatName));
  for (const QString& a : args)
    if (a.startsWith(QLatin1String("--")))
      return UsageError(context, QStringLiteral("unknown option '%1'").arg(a));
  if (args.size() != 2) return UsageError(context, QString());

  const QString alias = args[0];
  if (!KnownAlias(alias, context)) return 1;
  QElapsedTimer timer;
  timer.start();
  TDBStruct db;
  ConnectForCommand(db, alias);
  TComposedView view;
  ComposeTableView(db, args[1], depth, view);
  ReportLeftOutMasters(view, context.err);
  const TCompositionState& state = view.state;
  const std::unique_ptr<TCursor> cursor =
      db.OpenCursor(state.SentText(), state.QueryBindings, QString());
  const QVector<TCursorColumn>& columns = cursor->columns();
  if (columns.size() != state.ColumnKeys.size())
    throw EDatabaseError(QStringLiteral("Alias %1, table %2: the view's statement gave %3 columns "
                                        "where %4 were composed")
                             .arg(alias, args[1])
                             .arg(columns.size())
                             .arg(state.ColumnKeys.size()));

  QList<TOutputColumn> shown;
  QStringList labels;
  QVector<int> widths;
  for (int i = 0; i < columns.size(); ++i) {
    const QString& key = state.ColumnKeys[i];
    if (state.HiddenColumns.contains(key)) continue;
    const TDepFieldNode* field = view.columnFields[i];
    TValueContext valueContext;
    valueContext.dataType =
        field ? field->FieldType
              : DataTypeOfColumn(columns[i].type, columns[i].nativeType, db.DriverName());
    valueContext.nativeType = columns[i].nativeType;
    valueContext.driver = db.DriverName();
    const QString label = db.Extended() ? state.ColumnLabels[i].text : key;
    shown.append({i, label, valueContext});
    labels << label;
    const int valueWidth =
        field && field->Width > 0 ? field->Width : DisplayWidth(valueContext.dataType, 0, 0);
    widths << qMax(int(label.size()), qMin(valueWidth, kMostTableChars));
  }

  context.out << FormatRow(*format, labels, widths) << HeaderRule(*format, widths);
  context.out.flush();
  QVector<QVariant> row;
  QStringList cells;
  qint64 written = 0;
  while ((limit < 0 || written < limit) && cursor->fetch(row)) {
    cells.clear();
    for (const TOutputColumn& c : shown)
      cells << WrittenValueText(c.column < row.size() ? row[c.column] : QVariant(), c.context);
    // Out at once: a reader sees each row as the engine sends it.
    context.out << FormatRow(*format, cells, widths);
    context.out.flush();
    ++written;
  }
  cursor->close();
  if (context.verbose)
    context.err << written << " rows of " << args[1] << " from " << alias << " in "
                << timer.elapsed() << " ms\n";
  return 0;
}

}  // namespace strandix::cli
