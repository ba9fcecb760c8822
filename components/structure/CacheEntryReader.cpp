#include "components/structure/CacheEntryReader.h"

namespace strandix {

namespace {

// The position of a list element's name ("A0" is 1, "Z0" 26, "A1" 27), as
// the store compares names (any letter case); 0 for any other name.
qint64 EntryPosition(const QString& name) {
  if (name.size() < 2 || name.size() > 10) return 0;
  const char16_t letter = QChar(name[0]).toUpper().unicode();
  if (letter < u'A' || letter > u'Z') return 0;
  if (name[1] == u'0' && name.size() > 2) return 0;  // "A01" is no element
  qint64 number = 0;
  for (qsizetype i = 1; i < name.size(); ++i) {
    if (name[i] < u'0' || name[i] > u'9') return 0;
    number = number * 10 + (name[i].unicode() - u'0');
  }
  return number * 26 + (letter - u'A') + 1;
}

}  // namespace

int TEntryReader::sub(int key, const QString& name) const {
  const int k = flat_.child(key, name);
  if (k < 0)
    throw ERegistryException(
        QStringLiteral("Missing key %1\\%2 in the structure cache").arg(flat_.pathOf(key), name));
  return k;
}

std::vector<int> TEntryReader::subkeys(int key) const {
  const TFlatSubtree::TKey& k = flat_.key(key);
  std::vector<int> keys(static_cast<size_t>(k.childCount));
  for (int i = 0; i < k.childCount; ++i) keys[static_cast<size_t>(i)] = k.firstChild + i;
  return keys;
}

std::vector<int> TEntryReader::entries(int listKey) const {
  const TFlatSubtree::TKey& list = flat_.key(listKey);
  // Of two names for one position (a twin in another letter case) the
  // first made counts, as a lookup by name finds it.
  std::vector<int> byPosition(static_cast<size_t>(list.childCount) + 1, -1);
  for (int c = list.firstChild; c < list.firstChild + list.childCount; ++c) {
    const qint64 p = EntryPosition(flat_.keyName(c));
    if (p >= 1 && p <= list.childCount && byPosition[static_cast<size_t>(p)] < 0)
      byPosition[static_cast<size_t>(p)] = c;
  }
  std::vector<int> elements;
  elements.reserve(static_cast<size_t>(list.childCount));
  for (size_t p = 1; p < byPosition.size() && byPosition[p] >= 0; ++p)
    elements.push_back(byPosition[p]);
  return elements;
}

QString TEntryReader::text(int key, const TName& name) const {
  const std::optional<TFlatSubtree::TValue> v = flat_.value(key, name.id());
  if (!v) return QString();
  if (!v->isText) fail(QStringLiteral("the value is a number"), key, name);
  return flat_.text(v->data);
}

int TEntryReader::number(int key, const TName& name) const {
  const std::optional<TFlatSubtree::TValue> v = flat_.value(key, name.id());
  if (!v) fail(QStringLiteral("there is no such value"), key, name);
  if (v->isText) fail(QStringLiteral("the value is text"), key, name);
  return v->data;
}

void TEntryReader::fail(const QString& what, int key, const TName& name) const {
  throw ERegistryException(QStringLiteral("Cannot read '%1' of key '%2' of the structure cache: %3")
                               .arg(name.spelling(), flat_.pathOf(key), what));
}

}  // namespace strandix
