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

  // The order of the statement's rows, when it is a total one (no two rows
  // equal in it): the SQL text then carries no ORDER BY; this one is added.
  // Rows can then be fetched again by position and only a window of them
  // is held. countSql: count(*) over the same rows, for Last; may be empty.
  // conditionJoin: how a condition follows the SQL text and countSql
  // (TPagedStatement::conditionJoin); given, rows are also found by the
  // order's values. keyTerms: the terms (their indexes) that make up the
  // rows' key, none for all of them.
  void SetRowOrder(const QList<TOrderTerm>& order, const QString& countSql = QString(),
                   const QString& conditionJoin = QString(), const QList<int>& keyTerms = {});

  // Runs the statement; returns the rows it affected.
  int ExecSQL();
  int RowsAffected() const { return rowsAffected_; }
  QString DisplayName() const override;

 protected:
  std::unique_ptr<TCursor> CreateHandle() override;

 private:
  QStringList sql_;
  QList<TOrderTerm> order_;
  QString countSql_;
  QString conditionJoin_;
  QList<int> keyTerms_;
  int rowsAffected_ = -1;
};

}  // namespace strandix
