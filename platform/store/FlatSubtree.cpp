/*
 * Implements the text pool as an open-addressing hash table with linear probing over spans of one
 * byte buffer, along with the subtree's lookups, which scan a key's contiguous range of subkeys or
 * values.
 */
#include "platform/store/FlatSubtree.h"

#include <QStringList>
#include <algorithm>
#include <functional>

#include "platform/store/RegistryTree.h"

namespace strandix {

namespace {

// Pure ASCII reads the same as Latin-1, which converts more cheaply; any byte of 0x80 or above
// takes the UTF-8 path.
QString TextOfUtf8(std::string_view utf8) {
  const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const auto size = static_cast<qsizetype>(utf8.size());
  return ascii ? QString::fromLatin1(utf8.data(), size) : QString::fromUtf8(utf8.data(), size);
}

}  // namespace

int TTextPool::intern(std::string_view utf8) {
  // Growing once half the slots are taken leaves at least one free slot, so the probe loop below
  // always ends; the first call, with no slots at all, grows to 1024.
  if (spans_.size() * 2 >= slots_.size()) grow();
  const std::size_t hash = std::hash<std::string_view>()(utf8);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const std::int32_t atom = slots_[i];
    if (atom < 0) {
      const auto added = static_cast<std::int32_t>(texts_.size());
      spans_.push_back({static_cast<std::uint32_t>(bytes_.size()),
                        static_cast<std::uint32_t>(utf8.size()), hash});
      bytes_.insert(bytes_.end(), utf8.begin(), utf8.end());
      texts_.push_back(TextOfUtf8(utf8));
      slots_[i] = added;
      return added;
    }
    // The stored hash and length reject most mismatches before any bytes are compared.
    const TSpan& s = spans_[static_cast<size_t>(atom)];
    if (s.hash == hash && s.length == utf8.size() &&
        std::equal(utf8.begin(), utf8.end(), bytes_.begin() + s.offset))
      return atom;
  }
}

void TTextPool::grow() {
  // Sizes stay powers of two (1024, then doubling), which the masks in both probe loops rely on.
  const std::size_t size = std::max<std::size_t>(1024, slots_.size() * 2);
  slots_.assign(size, -1);
  const std::size_t mask = size - 1;
  // Rehashes from the hashes kept in spans_ without rereading bytes; atom numbers stay the same.
  for (std::size_t atom = 0; atom < spans_.size(); ++atom) {
    std::size_t i = spans_[atom].hash & mask;
    while (slots_[i] >= 0) i = (i + 1) & mask;
    slots_[i] = static_cast<std::int32_t>(atom);
  }
}

QString TFlatSubtree::pathOf(int k) const {
  QStringList parts;
  // Stops at the root and leaves its name out: a key two levels below the root gives "A\B".
  for (; k > kRoot; k = key(k).parent) parts.prepend(keyName(k));
  return parts.join(QLatin1Char('\\'));
}

int TFlatSubtree::child(int k, QStringView name) const {
  const TKey& parent = key(k);
  for (int c = parent.firstChild; c < parent.firstChild + parent.childCount; ++c)
    if (store::SameName(keyName(c), name)) return c;
  return -1;
}

int TFlatSubtree::nameOf(QStringView valueName) const {
  const QString folded = store::FoldName(valueName.toString());
  for (const auto& [spelling, number] : valueNames_)
    if (spelling == folded) return number;
  return -1;
}

std::optional<TFlatSubtree::TValue> TFlatSubtree::value(int k, int name) const {
  if (name < 0) return std::nullopt;
  const TKey& owner = key(k);
  for (int v = owner.firstValue; v < owner.firstValue + owner.valueCount; ++v) {
    const std::int16_t tag = valueTags_[static_cast<size_t>(v)];
    const bool isText = tag < 0;
    // A text's tag holds ~name, so ~tag recovers the name; a name of -1 from nameOf has already
    // returned nothing above.
    if ((isText ? ~tag : tag) == name)
      return TValue{valueData_[static_cast<size_t>(v)], static_cast<std::int16_t>(name), isText};
  }
  return std::nullopt;
}

}  // namespace strandix
