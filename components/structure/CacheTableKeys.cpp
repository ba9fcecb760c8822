#include "components/structure/CacheTableKeys.h"

#include <QStringView>
#include <QVector>
#include <utility>
#include <vector>

#include "platform/store/Registry.h"

namespace strandix {

namespace {

// How often each name was met, names told apart as the store tells them
// (compared and hashed in place: a structure of 25,000 tables would
// otherwise make a folded copy of every name, twice). It holds views: the
// names must stay where they are while it is used.
class TIdentityCount {
 public:
  explicit TIdentityCount(qsizetype most) {
    size_t size = 16;
    while (size < static_cast<size_t>(most) * 2 + 2) size *= 2;
    slots_.assign(size, -1);
    names_.reserve(static_cast<size_t>(most));
  }
  // At most `most` distinct names.
  void add(QStringView name) {
    int& slot = find(name);
    if (slot < 0) {
      slot = static_cast<int>(names_.size());
      names_.push_back({name, 0});
    }
    ++names_[static_cast<size_t>(slot)].second;
  }
  int count(QStringView name) {
    const int slot = find(name);
    return slot < 0 ? 0 : names_[static_cast<size_t>(slot)].second;
  }

 private:
  int& find(QStringView name) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = TRegistry::NameHash(name) & mask;; i = (i + 1) & mask) {
      int& slot = slots_[i];
      if (slot < 0 || TRegistry::SameName(names_[static_cast<size_t>(slot)].first, name))
        return slot;
    }
  }
  std::vector<int> slots_;  // open addressing over names_, -1 when free
  std::vector<std::pair<QStringView, int>> names_;
};

}  // namespace

QStringList TableKeyNames(const TDepTableNode* tables) {
  // The records lie far apart in memory: the list is walked once, its
  // names then read from here.
  std::vector<const QString*> names;
  for (const TDepTableNode* t = tables; t; t = t->Next) names.push_back(&t->TableName);
  const auto count = static_cast<qsizetype>(names.size());
  TIdentityCount spellings(count);
  for (const QString* name : names) spellings.add(*name);

  QStringList keys;
  keys.reserve(count);
  TIdentityCount taken(count);  // one key for each table
  QVector<qsizetype> encoded;
  for (const QString* name : names) {
    if (!name->isEmpty() && !name->contains(QLatin1Char('\\')) && spellings.count(*name) == 1) {
      keys.append(*name);
      taken.add(*name);
    } else {
      encoded.append(keys.size());
      keys.append(QString());
    }
  }
  // In list order, so that the same list always gets the same keys.
  for (qsizetype index : encoded) {
    QString base = *names[static_cast<size_t>(index)];
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (int n = 1;; ++n) {
      const QString key = base + QLatin1Char('~') + QString::number(n);
      if (taken.count(key) == 0) {
        keys[index] = key;
        taken.add(keys[index]);
        break;
      }
    }
  }
  return keys;
}

}  // namespace strandix
