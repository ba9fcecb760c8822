#include "platform/engine/cursors/WorkerCursor.h"

#include <optional>

#include "platform/engine/Cancel.h"
#include "platform/engine/Worker.h"

namespace strandix {

TWorkerCursor::TWorkerCursor(std::unique_ptr<TCursor> cursor, TDatabaseWorker& worker,
                             const QString& label)
    : cursor_(std::move(cursor)), worker_(worker), label_(label), columns_(cursor_->columns()) {}

TWorkerCursor::~TWorkerCursor() { close(); }

bool TWorkerCursor::fetch(QVector<QVariant>& row) {
  if (buffer_.empty() && !atEnd_ && cursor_) {
    const int want = qMax(kBlock, expected_);
    expected_ = 0;
    // Until the first row comes the server may be thinking: a Cancel stops
    // the statement. Once rows flow, it stops between two rows, and rows
    // fetched before it stay in the buffer for the next call.
    worker_.run(label_, [this, want] {
      QVector<QVariant> next;
      std::optional<TBetweenRowsOnly> flowing;
      for (int i = 0; i < want; ++i) {
        if (i > 0 && CancelRequested()) return;
        if (!cursor_->fetch(next)) {
          atEnd_ = true;
          return;
        }
        buffer_.push_back(std::move(next));
        if (!flowing) flowing.emplace();
      }
    });
  }
  if (buffer_.empty()) return false;
  row = std::move(buffer_.front());
  buffer_.pop_front();
  ++handedOver_;
  return true;
}

void TWorkerCursor::close() {
  buffer_.clear();
  if (!cursor_) return;
  // The cursor is closed and freed where its connection lives.
  std::unique_ptr<TCursor> cursor = std::move(cursor_);
  worker_.runQuietly([&cursor] {
    cursor->close();
    cursor.reset();
  });
}

}  // namespace strandix
