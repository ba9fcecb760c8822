// A forward-only cursor over a QSqlQuery. Drivers that stream forward-only
// results (QSQLITE, QIBASE, QPSQL) fetch rows as the caller asks for them.
#pragma once

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

#include "platform/engine/Cursor.h"

namespace strandix {

class TQtCursor : public TCursor {
 public:
  // Runs sql; raises EDBEngineError naming label when it fails.
  TQtCursor(QSqlDatabase& db, const QString& sql, const QString& label);
  // Runs a query prepared on db, forward-only and with high precision.
  TQtCursor(QSqlDatabase& db, QSqlQuery prepared, const QString& label);
  // As the one above, stopped on the server by stop (a driver whose way
  // of stopping belongs to the statement rather than the connection).
  TQtCursor(QSqlDatabase& db, QSqlQuery prepared, const QString& label, std::function<void()> stop);
  // sql prepared on db, forward-only and with high precision, with bindings
  // given to its ? markers; raises EDBEngineError naming label when the
  // engine refuses it.
  static QSqlQuery Prepare(QSqlDatabase& db, const QString& sql, const QVariantList& bindings,
                           const QString& label);
  ~TQtCursor() override;

  const QVector<TCursorColumn>& columns() const override { return columns_; }
  bool fetch(QVector<QVariant>& row) override;
  void close() override;
  qint64 rowsFetched() const override { return rowsFetched_; }

 protected:
  // Called by close() while rows may still be waiting on the server.
  virtual void abandonRest(QSqlDatabase&) {}
  // Mends a fetched row where the driver's values need it.
  virtual void adjustRow(QVector<QVariant>&) {}
  const QSqlRecord& record() const { return record_; }
  const QSqlQuery& query() const { return query_; }
  // Where a subclass reads a column in another shape than the driver's.
  void setColumnKind(int column, QMetaType::Type type, int nativeType);
  bool atEnd() const { return atEnd_; }

 private:
  void start(bool ran);
  bool advance();

  QSqlDatabase db_;
  QSqlQuery query_;
  QSqlRecord record_;
  QString label_;
  QVector<TCursorColumn> columns_;
  qint64 rowsFetched_ = 0;
  bool atEnd_ = false;  // the server has sent every row
  bool started_ = false;
  bool hasRow_ = false;  // the row read ahead waits in query_
  bool closed_ = false;
  QString pendingError_;        // met while reading ahead; raised by the next fetch
  std::function<void()> stop_;  // stops the statement on the server
};

}  // namespace strandix
