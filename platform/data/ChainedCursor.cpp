/*
 * Reads the rows of a first cursor and, once it runs dry, opens the follow-on cursor from then_
 * with the count handed over so far. handedOver_ goes on counting across both cursors.
 */
#include "platform/data/ChainedCursor.h"

namespace strandix {

TChainedCursor::TChainedCursor(std::unique_ptr<TCursor> first, TThen then)
    : cursor_(std::move(first)), then_(std::move(then)), columns_(cursor_->columns()) {}

TChainedCursor::~TChainedCursor() { close(); }

bool TChainedCursor::fetch(QVector<QVariant>& row) {
  while (cursor_) {
    if (cursor_->fetch(row)) {
      ++handedOver_;
      if (expected_ > 0) --expected_;
      return true;
    }
    cursor_->close();
    cursor_.reset();
    if (!then_) break;
    // then_ is moved out and cleared before the call, so the follow-on is opened only once.
    const TThen then = std::move(then_);
    then_ = nullptr;
    cursor_ = then(handedOver_);
    // expected_ counted down with each row, so expect(100) and 60 rows from the first leave the
    // second expecting 40.
    if (cursor_ && expected_ > 0) cursor_->expect(expected_);
  }
  return false;
}

void TChainedCursor::close() {
  then_ = nullptr;
  if (cursor_) cursor_->close();
  cursor_.reset();
}

void TChainedCursor::expect(int rows) {
  expected_ = rows;
  if (cursor_) cursor_->expect(rows);
}

}  // namespace strandix
