// Runs of consecutive key ids: an entry written in one go is one run, which
// the store reads or deletes by ranges instead of key by key.
#pragma once

#include <QtGlobal>
#include <utility>
#include <vector>

namespace strandix::store {

// [first, last] runs of consecutive ids in a sorted range.
template <class Range, class Id>
std::vector<std::pair<qint64, qint64>> Runs(const Range& sorted, Id id) {
  std::vector<std::pair<qint64, qint64>> runs;
  for (const auto& item : sorted) {
    const qint64 v = id(item);
    if (!runs.empty() && runs.back().second + 1 == v)
      runs.back().second = v;
    else
      runs.emplace_back(v, v);
  }
  return runs;
}

}  // namespace strandix::store
