// TQuery: a dataset on an SQL statement; ExecSQL runs one that returns no rows.
#pragma once

#include <QStringList>

#include "platform/data/DBDataSet.h"

namespace strandix {

class TQuery : public TDBDataSet {
  Q_OBJECT
 public:
  explicit TQuery(QObject* owner = nullptr);

  // The statement, one string a line.
  QStringList& SQL() { return sql_; }
  const QStringList& SQL() const { return sql_; }
  void SetSQL(const QStringList& lines);
  QString SQLText() const { return sql_.join(QLatin1Char('\n')); }
  void SetSQLText(const QString& text);

  // Values for the statement's ? markers, in order; kept when the text
  // changes.
  void SetBindings(const QVariantList& values);
  const QVariantList& Bindings() const { return bindings_; }

  // The order of the statement's rows, when it is a total one (no two rows
  // equal in it): the SQL text then carries no ORDER BY; this one is added.
  // Rows can then be fetched again by position and only a window of them
  // is held. countSql: count(*) over the same rows, for Last; may be empty.
  void SetRowOrder(const QList<TOrderTerm>& order, const QString& countSql = QString());
  // The same with the rest of what TPagedStatement tells (its select is
  // the SQL text): with a conditionJoin, rows are also found by the
  // order's values.
  void SetRowOrder(const TPagedStatement& statement);

  // Runs the statement; returns the rows it affected.
  int ExecSQL();
  int RowsAffected() const { return rowsAffected_; }
  QString DisplayName() const override;

 protected:
  std::unique_ptr<TCursor> CreateHandle() override;

 private:
  QStringList sql_;
  QVariantList bindings_;
  TPagedStatement order_;
  int rowsAffected_ = -1;
};

}  // namespace strandix
