// Reading a cache entry that was read from the store in one pass
// (TFlatSubtree): keys by index, lists in position order, values by name.
// A key or value the entry must have raises ERegistryException when it is
// missing or of the other kind, as the store itself does; the loader then
// reads the database instead.
#pragma once

#include <QString>
#include <vector>

#include "platform/store/FlatSubtree.h"
#include "platform/store/Registry.h"

namespace strandix {

class TEntryReader {
 public:
  // A value name, looked up in the entry once.
  class TName {
   public:
    TName(const TEntryReader& r, const QString& spelling)
        : spelling_(spelling), id_(r.flat_.nameOf(spelling)) {}
    const QString& spelling() const { return spelling_; }
    int id() const { return id_; }

   private:
    QString spelling_;
    int id_;
  };

  explicit TEntryReader(const TFlatSubtree& flat) : flat_(flat) {}

  // The subkey of that name (any letter case); raises when there is none.
  int sub(int key, const QString& name) const;
  // The same, -1 when there is none.
  int subIfAny(int key, const QString& name) const { return flat_.child(key, name); }
  // The subkeys in creation order.
  std::vector<int> subkeys(int key) const;
  // The elements of a stored list ("A0", "B0", ...) in position order, up
  // to the first missing position.
  std::vector<int> entries(int listKey) const;
  const QString& keyName(int key) const { return flat_.keyName(key); }

  bool has(int key, const TName& name) const { return flat_.value(key, name.id()).has_value(); }
  // A missing text reads as empty.
  QString text(int key, const TName& name) const;
  int number(int key, const TName& name) const;
  bool flag(int key, const TName& name) const { return number(key, name) != 0; }

 private:
  [[noreturn]] void fail(const QString& what, int key, const TName& name) const;
  const TFlatSubtree& flat_;
};

}  // namespace strandix
