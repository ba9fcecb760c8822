// A cursor whose statement runs on its database's worker thread: rows are
// fetched there in blocks (as many as the caller expects, else a screenful)
// and handed over from memory, so that a block costs one trip between the
// threads, not one per row.
#pragma once

#include <deque>
#include <memory>

#include "platform/engine/Cursor.h"

namespace strandix {

class TDatabaseWorker;

class TWorkerCursor : public TCursor {
 public:
  // label: what the busy indicator says while rows come ("Fetching ...").
  TWorkerCursor(std::unique_ptr<TCursor> cursor, TDatabaseWorker& worker, const QString& label);
  ~TWorkerCursor() override;

  const QVector<TCursorColumn>& columns() const override { return columns_; }
  bool fetch(QVector<QVariant>& row) override;
  void close() override;
  qint64 rowsFetched() const override { return handedOver_; }
  void expect(int rows) override { expected_ = rows; }

 private:
  static constexpr int kBlock = 256;
  std::unique_ptr<TCursor> cursor_;
  TDatabaseWorker& worker_;
  QString label_;
  QVector<TCursorColumn> columns_;
  std::deque<QVector<QVariant>> buffer_;
  bool atEnd_ = false;
  int expected_ = 0;
  qint64 handedOver_ = 0;
};

}  // namespace strandix
