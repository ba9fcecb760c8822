/*
 * Builds a TFlatSubtree in stages. The constructor empties it and makes the root row 0, addKey
 * records each further key with its parent's row, and placeKeys lays the rows out breadth first so
 * that a key's subkeys sit side by side, with position_ mapping each row to its place. foldedName
 * checks value names, and finish copies the folded names that nameOf searches. placeKeys empties
 * the per-row parents and names, so every addKey comes before it.
 */
#include "platform/store/FlatSubtreeFill.h"

#include <algorithm>

#include "platform/store/Registry.h"
#include "platform/store/RegistryTree.h"

namespace strandix::store {

TFlatSubtreeFill::TFlatSubtreeFill(TFlatSubtree& into, qint64 rootId, const QString& rootName,
                                   size_t room)
    : into_(into) {
  // Resets the target so that a reused subtree starts empty; room only reserves capacity for the
  // three row arrays.
  into_ = TFlatSubtree();
  ids_.reserve(room);
  parentRows_.reserve(room);
  nameAtoms_.reserve(room);
  ids_.push_back(rootId);
  parentRows_.push_back(-1);
  nameAtoms_.push_back(texts().intern(rootName.toStdString()));
}

void TFlatSubtreeFill::addKey(qint64 id, qint64 parent, std::int32_t nameAtom) {
  // An entry is written depth first: the parent is mostly the key before,
  // or that key's parent.
  size_t row = ids_.size() - 1;
  if (ids_[row] != parent) {
    row = parentRows_[row] >= 0 ? static_cast<size_t>(parentRows_[row]) : 0;
    if (ids_[row] != parent) {
      // Last try: a binary search over ids_, which is right only when ids arrive in ascending
      // order. With rows 10 (root), 11 under 10 and 12 under 11, a key under 10 misses 12 and then
      // 11, and lands on row 0.
      const auto it = std::lower_bound(ids_.begin(), ids_.end(), parent);
      // An unknown parent drops the key, and with it every key below it, since their parent is
      // then unknown too.
      if (it == ids_.end() || *it != parent) return;
      row = static_cast<size_t>(it - ids_.begin());
    }
  }
  parentRows_.push_back(static_cast<std::int32_t>(row));
  ids_.push_back(id);
  nameAtoms_.push_back(nameAtom);
}

void TFlatSubtreeFill::placeKeys(const QString& file, const QString& keyName) {
  const size_t count = ids_.size();
  if (count > static_cast<size_t>(INT32_MAX / 2))
    throw ERegistryException(
        QStringLiteral("Settings store '%1': the key '%2' has too many subkeys to read")
            .arg(file, keyName));

  // Each key's subkeys side by side: rows grouped by parent (in id order
  // within a group), then keys placed breadth first.
  std::vector<std::int32_t> childStart(count + 1, 0);
  // Counting sort: each row adds one to childStart[parent + 1], and prefix sums turn the counts
  // into start offsets. With row 0 over rows 1 and 3 and row 1 over row 2, the counts [0,2,1,0,0]
  // become [0,2,3,3,3].
  for (size_t r = 1; r < count; ++r) ++childStart[static_cast<size_t>(parentRows_[r]) + 1];
  for (size_t r = 0; r < count; ++r) childStart[r + 1] += childStart[r];
  std::vector<std::int32_t> childRows(count > 0 ? count - 1 : 0);
  {
    std::vector<std::int32_t> fill(childStart.begin(), childStart.end() - 1);
    // Rows are visited in order, so each group keeps the order its keys were added in; the example
    // gives childRows [1,3,2].
    for (size_t r = 1; r < count; ++r)
      childRows[static_cast<size_t>(fill[static_cast<size_t>(parentRows_[r])]++)] =
          static_cast<std::int32_t>(r);
  }
  position_.assign(count, 0);
  std::vector<std::int32_t> order{0};  // rows, breadth first
  order.reserve(count);
  into_.keys_.resize(count);
  // order grows while it is read: a row's subkeys are appended when the row is placed, so
  // firstChild is order.size() at that moment, and the parent, placed earlier, is already in
  // position_.
  for (size_t at = 0; at < order.size(); ++at) {
    const auto row = static_cast<size_t>(order[at]);
    TFlatSubtree::TKey& k = into_.keys_[at];
    k.name = nameAtoms_[row];
    k.parent = row == 0 ? -1 : position_[static_cast<size_t>(parentRows_[row])];
    k.firstChild = static_cast<std::int32_t>(order.size());
    k.childCount = childStart[row + 1] - childStart[row];
    for (std::int32_t c = childStart[row]; c < childStart[row + 1]; ++c) {
      const auto child = static_cast<size_t>(childRows[static_cast<size_t>(c)]);
      position_[child] = static_cast<std::int32_t>(order.size());
      order.push_back(static_cast<std::int32_t>(child));
    }
  }
  parentRows_ = {};
  nameAtoms_ = {};
}

void TFlatSubtreeFill::reserveValues(size_t count) {
  into_.valueData_.reserve(into_.valueData_.size() + count);
  into_.valueTags_.reserve(into_.valueTags_.size() + count);
}

int TFlatSubtreeFill::foldedName(const TNameTable& names, int nameId, const QString& file,
                                 const QString& keyName) {
  // Folded numbers must fit the int16 tags, where a text stores ~name; an id outside the table, or
  // one without a folded id, is an error.
  const int folded = nameId >= 0 && nameId < names.nextId() ? names.foldedIdOfName(nameId) : -1;
  if (folded < 0 || folded > INT16_MAX)
    throw ERegistryException(
        QStringLiteral("Settings store '%1': a value below '%2' has no name in the store")
            .arg(file, keyName));
  return folded;
}

void TFlatSubtreeFill::finish(const TNameTable& names) {
  // Spellings that differ only in case carry the same number, so it makes no difference which one
  // nameOf meets first.
  for (int n = 0; n < names.nextId(); ++n)
    if (names.foldedIdOfName(n) >= 0)
      into_.valueNames_.emplace_back(FoldName(names.spelling(n)), names.foldedIdOfName(n));
}

}  // namespace strandix::store
