// The prefilter step of a view's composition: the "Filtering expression"
// dialog over the columns just composed, and the terms its label clicks
// write. The composition splices the confirmed expression into the SELECT.
#include <QTreeWidgetItemIterator>
#include <utility>

#include "components/browse/PrefilterDialog.h"
#include "components/browse/TreeViewCheck.h"
#include "components/compose/NodeKeys.h"
#include "components/editing/FieldLiterals.h"
#include "components/model/FieldTypes.h"
#include "components/model/StrandixError.h"
#include "components/structure/DBStruct.h"
#include "components/view/View.h"

namespace strandix {

namespace {
TView::TPrefilterHook& InstalledHook() {
  static TView::TPrefilterHook hook;
  return hook;
}
}  // namespace

void TView::SetPrefilterHook(TPrefilterHook hook) { InstalledHook() = std::move(hook); }

TView::TPrefilterHook TView::PrefilterHook() { return InstalledHook(); }

QString TView::ShowPrefilterDialog() {
  // A refresh runs the query it has, expression included.
  if (Refreshing) return QString();
  Raise(OnPrefiltering);
  const TPrefilterHook hook = InstalledHook();
  return hook ? hook(*this) : QString();
}

QString TView::PrefilterDialog(TView& view) {
  TPrefilterColumns columns;
  // The columns as the grid will title them.
  const QStringList& keys = view.ColumnKeys();
  for (int i = 0; i < keys.size(); ++i)
    columns.labels << (view.Extended() && i < view.ColumnLabels().size()
                           ? view.ColumnLabels()[i].text
                           : keys[i]);
  columns.term = [&view](int column, const QString& op, const QString& value) {
    return view.PrefilterTerm(column, op, value);
  };
  columns.showHint = view.ShowHint();
  return AskPrefilterExpression(columns);
}

QString TView::PrefilterTerm(int column, const QString& op, const QString& value) const {
  if (column < 0 || column >= lists_.ColumnKeys.size())
    throw EStrandixError(
        QStringLiteral("No column %1 in the view of %2").arg(column).arg(tableName_));
  const QString& key = lists_.ColumnKeys[column];
  const TDBStruct& dbs = RequireDBStruct();
  const TDialect dialect = DialectOf(dbs);
  return dialect.QuoteColumnKey(key) + QLatin1Char(' ') + op + QLatin1Char(' ') +
         ValueToSQL(FieldTypeOfColumn(key), value, dialect);
}

QString TView::TableOfAlias(const QString& alias) const {
  // The tree's table nodes carry their table and alias; the first in
  // depth-first order that bears the alias decides.
  for (QTreeWidgetItemIterator it(treeControl_); *it; ++it) {
    const int s = TTreeViewCheck::StateIndexOf(*it);
    const TTVNode* node = TTreeViewCheck::NodeOf(*it);
    if (!node || !(IsRootState(s) || IsMasterState(s)) || AliasOfNode(node) != alias) continue;
    return node->Table ? node->Table->TableName : QString();
  }
  return QString();
}

int TView::FieldTypeOfColumn(const QString& columnKey) const {
  const QString tableName = TableOfAlias(AliasOfColumn(columnKey));
  if (tableName.isEmpty()) return ftUnknown;
  const QString fieldName = FieldOfColumn(columnKey);
  for (const TDepFieldNode* f = RequireDBStruct().FindTable(tableName)->Fields; f; f = f->Next)
    if (f->FieldName == fieldName) return f->FieldType;
  return ftUnknown;
}

}  // namespace strandix
