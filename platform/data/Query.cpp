/*
 * Holds a statement's lines and the values for its markers, and opens a cursor on them. SetSQL,
 * SetBindings and SetRowOrder each close the query first. When opened with a row order, the
 * statement is sent with that ORDER BY added. When opened without one, the text is sent as it
 * stands.
 */
#include "platform/data/Query.h"

#include "platform/engine/EngineErrors.h"

namespace strandix {

TQuery::TQuery(QObject* owner) : TDBDataSet(owner) {}

void TQuery::SetSQL(const QStringList& lines) {
  // Changing the statement of an open query closes it, as the rows no
  // longer belong to the text.
  Close();
  sql_ = lines;
}

void TQuery::SetBindings(const QVariantList& values) {
  Close();
  bindings_ = values;
}

void TQuery::SetSQLText(const QString& text) { SetSQL(text.split(QLatin1Char('\n'))); }

int TQuery::ExecSQL() {
  const QString text = SQLText().trimmed();
  // The text is trimmed first, so text made only of whitespace counts as no statement.
  if (text.isEmpty())
    throw EDatabaseError(QStringLiteral("%1: No SQL statement").arg(DisplayName()));
  rowsAffected_ = Database()->ExecSQL(text);
  return rowsAffected_;
}

void TQuery::SetRowOrder(const QList<TOrderTerm>& order, const QString& countSql) {
  TPagedStatement statement;
  statement.order = order;
  statement.countSql = countSql;
  // Every other field of the statement stays empty, including conditionJoin, so no condition can
  // be added to it.
  SetRowOrder(statement);
}

void TQuery::SetRowOrder(const TPagedStatement& statement) {
  Close();
  order_ = statement;
}

std::unique_ptr<TCursor> TQuery::CreateHandle() {
  const QString text = SQLText().trimmed();
  if (text.isEmpty()) return nullptr;
  if (order_.order.isEmpty()) return Database()->OpenCursor(text, bindings_, QString());
  // select and bindings are filled in from the text and values at the time of opening, so changes
  // made after SetRowOrder still count.
  TPagedStatement paged = order_;
  paged.select = text;
  paged.bindings = bindings_;
  SetPagedStatement(paged);
  return Database()->OpenCursor(OrderedSQL(paged, false), paged.bindings, QString());
}

QString TQuery::DisplayName() const {
  return objectName().isEmpty() ? QStringLiteral("Query") : objectName();
}

}  // namespace strandix
