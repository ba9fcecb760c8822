// Rows found by the values of their order: where a fetch of rows that were
// let go starts (a seek from the nearest row whose values are known, or a
// position counted from either end), and Locate and Refresh by a row's key.
#include <algorithm>
#include <limits>
#include <vector>

#include "platform/data/DataSet.h"
#include "platform/data/ValueText.h"

namespace strandix {

namespace {
// Blocks one statement fetching rows again may go on to (see FetchRange).
constexpr int kRangeBlocks = 16;
// Rows of one key a lookup compares before it leaves the search to a scan:
// more than one only where the engine's equality is looser than ours.
constexpr int kLookupRows = 16;
// Blocks a statement would step over before a jump looks for its row's
// values in the order's values alone first (one more statement).
constexpr qint64 kFarBlocks = 4;
}  // namespace

std::unique_ptr<TCursor> TDataSet::OpenRowSeek(bool, const QVector<QVariant>&, qint64, qint64) {
  return nullptr;
}

std::optional<qint64> TDataSet::CountRowsBefore(const QVector<QVariant>&) { return std::nullopt; }

std::optional<QVector<QVariant>> TDataSet::OrderValuesAt(bool, const QVector<QVariant>&, qint64) {
  return std::nullopt;
}

std::unique_ptr<TCursor> TDataSet::OpenKeyLookup(const QVector<QVariant>&) { return nullptr; }

QVector<QVariant> TDataSet::OrderValuesOf(const QVector<QVariant>& values) const {
  QVector<QVariant> order;
  order.reserve(orderColumns_.size());
  for (int c : orderColumns_) order.append(c < values.size() ? values[c] : QVariant());
  return order;
}

void TDataSet::NoteOrderValues(int row, const QVector<QVariant>& values) {
  if (orderColumns_.isEmpty() || values.isEmpty()) return;
  orderValues_[row] = OrderValuesOf(values);
}

bool TDataSet::OpenRangeByPosition(int first, int end, int span) {
  // Going up from a block held (scrolling back) reads on in the reversed
  // order, which needs the total; going down, in the forward one. A jump
  // takes the order that skips the fewer rows.
  const bool upwards = cache_.Has(end) && !cache_.Has(first - 1);
  const bool downwards = first > 0 && cache_.Has(first - 1) && !cache_.Has(end);
  if (upwards && !endKnown_) {
    if (const std::optional<qint64> total = CountRows()) SetKnownRecordCount(*total);
  }
  bool reversed = endKnown_ && known_ - end < first;
  if (upwards && endKnown_)
    reversed = true;
  else if (downwards)
    reversed = false;
  range_.cursor = OpenRowRange(reversed, reversed ? known_ - end : first, span);
  if (!range_.cursor) return false;
  range_.reversed = reversed;
  range_.next = reversed ? end - 1 : first;
  range_.remaining = span;
  return true;
}

bool TDataSet::OpenRangeFor(int first, int end, bool theseAlone) {
  CloseRange();
  // These rows alone, and one more: a read forwards tells by it whether
  // the result ends with them (see FetchRange).
  const int span = theseAlone ? end - first + 1 : qMax(end - first, kRangeBlocks * blockRows_);
  if (!rowSeek_ || orderColumns_.isEmpty() || orderValues_.empty())
    return positionKnown_ && OpenRangeByPosition(first, end, span);
  // Where a read can start: from either end by position, or from a row
  // whose order values are known (before the rows when reading forwards,
  // after them when reading backwards); from is that row, -1 for an end.
  struct TStart {
    bool reversed;
    qint64 skip;
    int from;
  };
  // Positions counted from a row whose place is not known: no start from the first row.
  std::vector<TStart> starts;
  if (positionKnown_) starts.push_back({false, first, -1});
  if (endKnown_) starts.push_back({true, qint64(known_) - end, -1});
  const auto after = orderValues_.upper_bound(first);
  if (after != orderValues_.begin()) {
    const int from = std::prev(after)->first;
    starts.push_back({false, qint64(first) - from, from});
  }
  const auto at = orderValues_.lower_bound(end - 1);
  if (at != orderValues_.end()) starts.push_back({true, qint64(at->first) - (end - 1), at->first});
  // A statement read against the way a person scrolls is paid again for
  // every block: it counts as half a statement's rows skipped.
  const bool upwards = cache_.Has(end) && !cache_.Has(first - 1);
  const bool downwards = first > 0 && cache_.Has(first - 1) && !cache_.Has(end);
  const qint64 against = qint64(kRangeBlocks) * blockRows_ / 2;
  auto cost = [&](const TStart& s) {
    return s.skip + ((s.reversed ? downwards : upwards) ? against : 0);
  };
  std::stable_sort(starts.begin(), starts.end(), [&](const TStart& a, const TStart& b) {
    if (cost(a) != cost(b)) return cost(a) < cost(b);
    return a.from > b.from;  // a seek before a position, at the same cost
  });
  // Set once a seek was refused for values this opening holds (a float,
  // say): the values a far jump would look up first are of the same
  // columns, so the statement that finds them would be spent for nothing.
  bool unseekable = false;
  for (const TStart& s : starts) {
    // Far from every row known: the values of the first row wanted are
    // found by stepping over the order's values alone, and the rows are
    // sought from them.
    if (s.skip > kFarBlocks * blockRows_ && !unseekable) {
      const int target = s.reversed ? end - 1 : first;
      const std::optional<QVector<QVariant>> values = OrderValuesAt(
          s.reversed, s.from < 0 ? QVector<QVariant>() : orderValues_[s.from], s.skip);
      if (values && (range_.cursor = OpenRowSeek(s.reversed, *values, 0, span))) {
        orderValues_[target] = *values;
        ++rowSeeks_;
        range_.reversed = s.reversed;
        range_.next = target;
        range_.remaining = span;
        return true;
      }
    }
    if (s.from < 0) {
      range_.cursor = OpenRowRange(s.reversed, s.reversed ? known_ - end : first, span);
    } else {
      range_.cursor = OpenRowSeek(s.reversed, orderValues_[s.from], s.skip, span);
      // Values that cannot be sought exactly: a start without them.
      if (!range_.cursor) {
        unseekable = true;
        continue;
      }
      ++rowSeeks_;
    }
    if (!range_.cursor) return false;
    range_.reversed = s.reversed;
    range_.next = s.reversed ? end - 1 : first;
    range_.remaining = span;
    return true;
  }
  return false;
}

TDataSet::TFound TDataSet::FindByKey(const QVector<QVariant>& keyValues,
                                     const std::function<bool(const QVector<QVariant>&)>& matches,
                                     int* position) {
  if (!rowSeek_ || orderColumns_.isEmpty()) return TFound::Unknown;
  std::unique_ptr<TCursor> lookup = OpenKeyLookup(keyValues);
  if (!lookup) return TFound::Unknown;
  QVector<QVariant> row;
  std::optional<QVector<QVariant>> found;
  int read = 0;
  lookup->expect(kLookupRows);
  while (read < kLookupRows && lookup->fetch(row)) {
    ++read;
    if (matches(row)) {
      found = row;
      break;
    }
  }
  lookup->close();
  lookup.reset();
  if (!found) return read < kLookupRows ? TFound::Missing : TFound::Unknown;
  const QVector<QVariant> order = OrderValuesOf(*found);
  if (const std::optional<int> at = StandOnFoundRow(order, matches)) {
    *position = *at;
    return TFound::Found;
  }
  // The count below places the row among all the rows: so must the rows at hand.
  SettlePosition();
  const std::optional<qint64> before = CountRowsBefore(order);
  if (!before || *before < 0 || *before >= std::numeric_limits<int>::max()) return TFound::Unknown;
  const int at = int(*before);
  if (endKnown_ && at >= known_) return TFound::Unknown;  // a count from before a change
  if (!cache_.Has(at)) {
    orderValues_[at] = order;
    const int end =
        cache_.RoomAround(at, endKnown_ ? known_ : std::numeric_limits<int>::max()).second;
    CloseRange();
    // Where the person goes from a row found by its key is not known: its
    // block alone, which costs the engine least.
    FetchRange(at, end, true);
  }
  // Rows may have come or gone between the count and the fetch.
  if (!cache_.Has(at) || !matches(cache_.Row(at))) return TFound::Unknown;
  *position = at;
  return TFound::Found;
}

std::optional<bool> TDataSet::LocateByKey(const QList<int>& indexes, const QVariantList& values) {
  if (!rowSeek_ || orderColumns_.isEmpty()) return std::nullopt;
  const QList<int> keyColumns = KeyColumns();
  if (keyColumns.isEmpty()) return std::nullopt;
  QVector<QVariant> key;
  for (int c : keyColumns) {
    const qsizetype k = indexes.indexOf(c);
    if (k < 0) return std::nullopt;  // the fields do not hold the key
    key.append(values[k]);
  }
  auto matches = [&](const QVector<QVariant>& row) {
    for (int k = 0; k < indexes.size(); ++k) {
      const int i = indexes[k];
      if (!ValuesEqual(
              NormaliseValue(i < row.size() ? row[i] : QVariant(), fields_[i]->ValueContext()),
              values[k]))
        return false;
    }
    return true;
  };
  int position = -1;
  switch (FindByKey(key, matches, &position)) {
    case TFound::Found:
      bof_ = position == 0;
      eof_ = false;
      MoveTo(position);
      return true;
    case TFound::Missing:
      return false;
    case TFound::Unknown:
      break;
  }
  return std::nullopt;
}

}  // namespace strandix
