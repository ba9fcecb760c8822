// TChainedCursor: the rows of one statement, then those of another opened
// only once the first has handed over its last row (on the same
// connection, which holds one result at a time). The second is asked for
// with the number of rows the first gave, which says where it starts.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/Cursor.h"

namespace strandix {

class TChainedCursor : public TCursor {
 public:
  // then: the cursor that goes on after first's rows, given how many first
  // handed over; nullptr when nothing follows.
  using TThen = std::function<std::unique_ptr<TCursor>(qint64 firstRows)>;
  TChainedCursor(std::unique_ptr<TCursor> first, TThen then);
  ~TChainedCursor() override;

  const QVector<TCursorColumn>& columns() const override { return columns_; }
  bool fetch(QVector<QVariant>& row) override;
  void close() override;
  qint64 rowsFetched() const override { return handedOver_; }
  void expect(int rows) override;

 private:
  std::unique_ptr<TCursor> cursor_;
  TThen then_;
  QVector<TCursorColumn> columns_;
  qint64 handedOver_ = 0;
  int expected_ = 0;
};

}  // namespace strandix
