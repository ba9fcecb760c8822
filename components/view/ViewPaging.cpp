// The total order of a view's rows, which lets its dataset hold a window
// of them and fetch the others again by position, and the count of its rows.
#include "components/compose/NodeKeys.h"
#include "components/view/View.h"
#include "platform/engine/Drivers.h"

namespace strandix {

TPagedStatement TView::ComposedPagedStatement() const {
  TPagedStatement paged;
  if (lists_.QueryText.isEmpty() || !dbStruct_) return paged;
  const TDatabase* db = dbStruct_.data();
  const TDriverInfo* driver = db ? db->Driver() : nullptr;
  // Rows let go could not be read again: they are all kept.
  if (driver && !driver->readsRowRanges) return paged;
  const TDialect dialect = ComposeSettings().Dialect;
  // The result column of a column key: the select list follows ColumnKeys.
  auto columnOf = [&](const QString& quoted) {
    for (int i = 0; i < lists_.ColumnKeys.size(); ++i)
      if (dialect.QuoteColumnKey(lists_.ColumnKeys[i]) == quoted) return i;
    return -1;
  };
  // The root's fields that never hold NULL: its required fields, and its
  // key but on SQLite, whose keys may hold NULL unless declared NOT NULL.
  const QString root = AliasText(1 + lists_.AliasOffset);
  const bool keysHoldValues = driver && driver->engine != TEngineKind::SQLite;
  QStringList notNull;
  for (const TDepFieldNode* f = Table()->Fields; f; f = f->Next)
    if (f->Required ||
        (keysHoldValues && lists_.HasPrimaryKey && lists_.KeyFields.contains(f->FieldName)))
      notNull << dialect.QuoteColumnKey(FieldKey(root, f->FieldName));
  QList<TOrderTerm> order;
  for (const QString& term : lists_.OrderTerms)
    order.append({term, false, columnOf(term), notNull.contains(term)});
  if (!order.isEmpty() && Table()->OrderDesc) order.last().descending = true;

  // The table's rows are told apart by its primary key; masters join by
  // their keys, so each row of the table is one row of the view.
  QStringList identity;
  if (lists_.HasPrimaryKey) {
    for (const QString& field : lists_.KeyFields)
      identity << dialect.QuoteColumnKey(FieldKey(root, field));
  } else {
    if (!driver) return paged;
    switch (driver->rowIdentity) {
      case TRowIdentity::RowId:
        identity << root + QStringLiteral(".rowid");
        break;
      case TRowIdentity::Ctid:
        // A partitioned table's rows share ctids across its partitions.
        identity << root + QStringLiteral(".tableoid") << root + QStringLiteral(".ctid");
        break;
      case TRowIdentity::DbKey:
        identity << root + QStringLiteral(".RDB$DB_KEY");
        break;
      case TRowIdentity::AllColumns:
      case TRowIdentity::None:
        return paged;  // no total order: the rows are all kept
    }
  }
  for (const QString& term : identity) {
    int at = -1;
    for (int i = 0; i < order.size() && at < 0; ++i)
      if (order[i].expression == term) at = i;
    if (at < 0) {
      at = int(order.size());
      order.append({term, false, columnOf(term)});
    }
    // A row identity is never NULL; a key field as said above.
    order[at].notNull = !lists_.HasPrimaryKey || notNull.contains(term);
    paged.keyTerms.append(at);
  }
  paged.select = lists_.QueryText;
  paged.order = order;
  paged.countSql = CountSQL();
  paged.bindings = lists_.QueryBindings;
  QString from = lists_.QueryText.mid(lists_.SelectHeadLength);
  // Outer joins to masters by their keys keep every row of the table and
  // add none: without a condition, and with an order of the table's own
  // columns, counts and the order's values need the table alone, which
  // an engine reads far faster than the joins (the count of the rows
  // before one found by its key is most of finding it).
  const QString ownPrefix = root + u'.';  // as QuoteColumn writes the root's columns
  bool ownColumns = true;
  for (const TOrderTerm& t : order)
    ownColumns =
        ownColumns && (identity.contains(t.expression) || t.expression.startsWith(ownPrefix));
  if (ownColumns && options_.OuterJoin && !lists_.QueryText.contains(QStringLiteral(" where ")) &&
      from.startsWith(QStringLiteral(" from "))) {
    from = QStringLiteral(" from ") + dialect.QuoteTableName(Table()) + QLatin1Char(' ') + root;
    paged.countSql = QStringLiteral("select count(*)") + from;
  }
  if (lists_.SelectHeadLength > 0 && from.startsWith(QStringLiteral(" from "))) {
    QStringList terms;
    for (const TOrderTerm& t : order) terms << t.expression;
    paged.keysSql = QStringLiteral("select ") + terms.join(QStringLiteral(", ")) + from;
    paged.fromSql = from;
  }
  // The composition adds its conditions in parentheses, after a WHERE
  // that ends the statement: a seek adds its own the same way.
  paged.conditionJoin = lists_.QueryText.contains(QStringLiteral(" where "))
                            ? QStringLiteral(" and ")
                            : QStringLiteral(" where ");
  return paged;
}

QString TView::ComposedStatementText(const TPagedStatement& paged) const {
  QString order = lists_.OrderByText;
  for (int i = int(lists_.OrderTerms.size()); i < paged.order.size(); ++i)
    order += (order.isEmpty() ? QStringLiteral("order by ") : QStringLiteral(", ")) +
             paged.order[i].expression;
  return lists_.QueryText + QLatin1Char(' ') + order;
}

}  // namespace strandix
