// Fills a TFlatSubtree from the rows of the store's scans: the keys in id
// order first, then each key's values. Shared by the reading on the store's
// own connection and the reading on several at once (ParallelFlatRead.cpp).
#pragma once

#include <QString>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/store/FlatSubtree.h"

namespace strandix::store {

class TNameTable;

class TFlatSubtreeFill {
 public:
  // Room for `room` keys is reserved, not touched: the arrays never move
  // while they fill, which would hold two copies.
  TFlatSubtreeFill(TFlatSubtree& into, qint64 rootId, const QString& rootName, size_t room);

  TTextPool& texts() { return into_.texts_; }

  // A key row, in id order (parents before children). A key whose parent
  // is not in the subtree belongs to another one and is left out.
  void addKey(qint64 id, qint64 parent, std::int32_t nameAtom);
  void addKey(qint64 id, qint64 parent, std::string_view name) {
    addKey(id, parent, texts().intern(name));
  }

  // Places the keys (each key's subkeys side by side, breadth first); the
  // values come after. Raises ERegistryException (naming the file and key)
  // when there are more keys than the flat form can number.
  void placeKeys(const QString& file, const QString& keyName);

  // The keys' ids in id order; row r of it is key keyOfRow(r).
  const std::vector<qint64>& ids() const { return ids_; }
  TFlatSubtree::TKey& keyOfRow(size_t row) {
    return into_.keys_[static_cast<size_t>(position_[row])];
  }

  // Appends a value of the key last given its firstValue.
  void appendValue(int foldedName, bool isText, std::int32_t data) {
    into_.appendValue(foldedName, isText, data);
  }
  size_t valueCount() const { return into_.valueData_.size(); }
  // Room for this many values more, reserved once.
  void reserveValues(size_t count);
  // Appends values read elsewhere: data[i] of a text is a text number of
  // that reading, stored as atoms[data[i]] of this subtree.
  template <class Data, class Tags>
  void appendValues(const Data& data, const Tags& tags, const std::vector<std::int32_t>& atoms) {
    for (size_t i = 0; i < data.size(); ++i) {
      const std::int16_t tag = tags[i];
      into_.valueData_.push_back(tag < 0 ? atoms[static_cast<size_t>(data[i])] : data[i]);
      into_.valueTags_.push_back(tag);
    }
  }

  // The number a value of the store's name nameId is known by (see
  // TFlatSubtree::nameOf). Raises ERegistryException for a name the store
  // does not hold.
  static int foldedName(const TNameTable& names, int nameId, const QString& file,
                        const QString& keyName);

  // Takes the value names the subtree's values are known by.
  void finish(const TNameTable& names);

 private:
  TFlatSubtree& into_;
  std::vector<qint64> ids_;
  std::vector<std::int32_t> parentRows_;
  std::vector<std::int32_t> nameAtoms_;
  std::vector<std::int32_t> position_;  // the key of each row
};

}  // namespace strandix::store
