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

  // Runs the statement; returns the rows it affected.
  int ExecSQL();
  int RowsAffected() const { return rowsAffected_; }
  QString DisplayName() const override;

 protected:
  std::unique_ptr<TCursor> CreateHandle() override;

 private:
  QStringList sql_;
  int rowsAffected_ = -1;
};

}  // namespace strandix
