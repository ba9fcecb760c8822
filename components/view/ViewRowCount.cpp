#include "components/view/ViewRowCount.h"

#include "components/view/View.h"
#include "platform/seam/ShowException.h"

namespace strandix {

namespace {
// How long a closed view keeps its counting connection for a reopening.
constexpr int kReleaseDelayMs = 2000;
}  // namespace

TViewRowCount::TViewRowCount(TView* view) : QObject(view), view_(view) {
  release_.setSingleShot(true);
  release_.setInterval(kReleaseDelayMs);
  connect(&release_, &QTimer::timeout, this, Guarded([this] { counter_.Release(); }));
  connect(view, &TDataSet::opened, this, Guarded([this] { ViewOpened(); }));
  connect(view, &TDataSet::closed, this, Guarded([this] { ViewClosed(); }));
  // A refresh reopens quietly; what it reads may have changed all the same.
  // (Counted also when openings are counted on request: nobody else asks.)
  connect(view, &TView::refreshed, this, Guarded([this] { Count(); }));
  connect(&counter_, &TRowCounter::counted, this, Guarded([this](qint64 total) {
    // The grid's rows grow to the total, so that its scroll bar is to scale.
    if (view_ && view_->Active()) view_->SetKnownRecordCount(total);
    emit counted(total);
  }));
  connect(&counter_, &TRowCounter::failed, this, Guarded([this](const QString& message) {
    const QString table = view_ ? view_->TableName() : QString();
    emit failed(QStringLiteral("Cannot count the rows of %1: %2").arg(table, message));
  }));
}

TViewRowCount::~TViewRowCount() = default;

QString TViewRowCount::CountStatement(const TView& view) {
  if (!view.StatementEdited()) return view.CountSQL();
  QString sent = view.SentStatement().trimmed();
  while (sent.endsWith(QLatin1Char(';'))) sent = sent.chopped(1).trimmed();
  // The line break keeps a line comment at its end off the parenthesis.
  return QStringLiteral("select count(*) from (%1\n) counted_rows").arg(sent);
}

void TViewRowCount::ViewOpened() {
  if (countOnOpen_)
    Count();  // stops the release too
  else
    release_.stop();
}

void TViewRowCount::Count() {
  release_.stop();
  if (!view_ || !view_->Active()) return;
  if (view_->AllRowsFetched() && view_->PositionKnown()) {
    counter_.Cancel();
    emit counted(view_->RecordCount());
    return;
  }
  const QString statement = CountStatement(*view_);
  if (statement.isEmpty()) return;
  emit counting();
  // The count and the statement it counts (the composed one, or the one
  // sent) hold the same markers.
  counter_.Start(*view_->Database(), statement, view_->SentBindings());
}

void TViewRowCount::ViewClosed() {
  counter_.Cancel();
  release_.start();
}

}  // namespace strandix
