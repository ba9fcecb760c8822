// A key of the store with everything below it, read in one pass into flat
// storage: the keys in one array, each key's subkeys a range of it; the
// values in another, each key's values a range; every key name and text
// value interned, so that a text met many times (a field name in every
// table, a label equal to its name) is one string.
//
// It is what reading a whole cache entry needs: a 25,000-table entry is
// three quarters of a million keys and four million values, which as
// objects of their own cost more than the model built from them.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace strandix {

namespace store {
class TFlatSubtreeFill;
}

// Distinct texts, each stored once and known by its number.
class TTextPool {
 public:
  // The number of the text of these UTF-8 bytes, added when new.
  int intern(std::string_view utf8);
  const QString& text(int atom) const { return texts_[static_cast<size_t>(atom)]; }
  int size() const { return static_cast<int>(texts_.size()); }

 private:
  void grow();
  std::vector<QString> texts_;
  std::vector<char> bytes_;  // the UTF-8 of every text, back to back
  struct TSpan {
    std::uint32_t offset, length;
    std::size_t hash;
  };
  std::vector<TSpan> spans_;
  std::vector<std::int32_t> slots_;  // open addressing over spans_, -1 when free
};

class TFlatSubtree {
 public:
  struct TKey {
    std::int32_t name = -1;  // text atom
    std::int32_t parent = -1;
    std::int32_t firstChild = 0;  // subkeys are keys firstChild .. firstChild + childCount - 1,
    std::int32_t childCount = 0;  // in the order they were made
    std::int32_t firstValue = 0;
    std::int32_t valueCount = 0;
  };
  struct TValue {
    std::int32_t data = 0;   // the number, or the text atom
    std::int16_t name = -1;  // case-blind value name (see nameOf)
    bool isText = false;
  };

  static constexpr int kRoot = 0;

  bool empty() const { return keys_.empty(); }
  int keyCount() const { return static_cast<int>(keys_.size()); }
  const TKey& key(int k) const { return keys_[static_cast<size_t>(k)]; }
  const QString& keyName(int k) const { return texts_.text(key(k).name); }
  const QString& text(int atom) const { return texts_.text(atom); }
  // The key's path below the root, "A\B" (for messages).
  QString pathOf(int k) const;
  // The subkey of that name without regard to case; -1 when there is none.
  int child(int k, QStringView name) const;

  // The number a value name has in TValue::name, the same for every
  // spelling that differs in case only; -1 when no value of the subtree has
  // that name.
  int nameOf(QStringView valueName) const;
  // The key's value of that name number; nothing when it has none.
  std::optional<TValue> value(int k, int name) const;

 private:
  friend class store::TFlatSubtreeFill;
  std::vector<TKey> keys_;
  // The values, key by key: the number or text atom of each, and its name
  // number (see nameOf), as ~name for a text. Two arrays of 4 and 2 bytes
  // instead of one of 8: an entry of 25,000 tables holds some millions.
  std::vector<std::int32_t> valueData_;
  std::vector<std::int16_t> valueTags_;

  void appendValue(int name, bool isText, std::int32_t data) {
    valueData_.push_back(data);
    valueTags_.push_back(static_cast<std::int16_t>(isText ? ~name : name));
  }
  TTextPool texts_;
  // Value names as the store folds them, and their numbers.
  std::vector<std::pair<QString, int>> valueNames_;
};

}  // namespace strandix
