// Digests of what a save writes for each table. They walk the records in the
// writer's order and take every value the writer stores (StructureCacheSave),
// with the counts that give the keys their shape; nothing else.
#include "components/structure/StoredEntry.h"

#include <QStringView>
#include <algorithm>
#include <cstring>
#include <thread>

#include "components/structure/CacheTableKeys.h"
#include "platform/store/OnEachShare.h"

namespace strandix {

namespace {

constexpr int kDigestThreads = 4;
constexpr qsizetype kTablesForThreads = 2000;

// A 64-bit digest, never stored: only its equality between a load or save
// and the next save matters. Each text goes in with its length, eight
// bytes at a time; one multiply per word keeps it cheap (a whole entry of
// 25,000 tables is some millions of texts).
class TDigest {
 public:
  TDigest& operator<<(QStringView text) {
    mix(quint64(text.size()) ^ 0x5bd1e9955bd1e995ull);
    const char16_t* p = text.utf16();
    qsizetype n = text.size();
    for (; n >= 4; p += 4, n -= 4) {
      quint64 word;
      std::memcpy(&word, p, sizeof word);
      mix(word);
    }
    // An empty text may have no characters at all (a null pointer), which
    // memcpy may not be given even for no bytes.
    quint64 tail = 0;
    if (n > 0) std::memcpy(&tail, p, size_t(n) * sizeof(char16_t));
    mix(tail);
    return *this;
  }
  TDigest& operator<<(qint64 number) {
    mix(quint64(number));
    return *this;
  }
  quint64 value() const { return h_; }

 private:
  void mix(quint64 v) {
    h_ = (h_ ^ v) * 0x9e3779b97f4a7c15ull;
    h_ ^= h_ >> 29;
  }
  quint64 h_ = 0x243f6a8885a308d3ull;
};

void NodeValues(TDigest& d, const TTVNode* n) { d << n->name << n->InternalName << n->StateIndex; }

// The tree-node form: "Name", "StateIndex", the folder's children, then the
// master-table nodes after the folder, each with its own form.
void TreeNodeForm(TDigest& d, const TTVNode* node) {
  d << node->name << node->StateIndex;
  const TTVNode* folder = node->FirstChild;
  if (!folder) {
    d << -1;
    return;
  }
  qint64 n = 0;
  for (const TTVNode* c = folder->FirstChild; c; c = c->Next, ++n) NodeValues(d, c);
  d << n;
  n = 0;
  for (const TTVNode* m = folder->Next; m; m = m->Next, ++n) {
    NodeValues(d, m);
    TreeNodeForm(d, m);
  }
  d << n;
}

}  // namespace

quint64 TableEntryDigest(const QString& keyName, const TDepTableNode* t) {
  TDigest d;
  d << keyName << (keyName != t->TableName ? t->TableName : QString()) << t->Schema;
  d << t->OrderDesc << t->OrderFields.size();
  for (const QString& item : t->OrderFields) d << item;
  qint64 n = 0;
  for (const TDepFieldNode* f = t->Fields; f; f = f->Next, ++n)
    d << f->FieldName << f->FieldLabel << f->FieldType << f->Required << f->Width << f->PrimaryKey
      << f->ForeignKey << f->LinkKey;
  d << n;
  if (t->Tree)
    TreeNodeForm(d, t->Tree);
  else
    d << -2;
  n = 0;
  for (const TMasterTableNode* r = t->MasterTables; r; r = r->Next, ++n) {
    d << r->TableName << r->AlreadyDone << r->ReferenceConstraint << r->DependentLinkName;
    qint64 items = 0;
    for (const TListTVNode* item = r->TreeList; item; item = item->Next) {
      if (!item->Tree) continue;  // not written either
      d << item->TableName << item->FromSt << item->WhereSt;
      TreeNodeForm(d, item->Tree);
      ++items;
    }
    d << items;
    qint64 links = 0;
    for (const TMasterLinkNode* l = r->Links; l; l = l->Next, ++links)
      d << l->DepField << l->MastField;
    d << links;
  }
  d << n;
  return d.value();
}

TStoredEntry StoredEntryOf(const TDepTableNode* tables, const QString& cacheKey,
                           const TStoredOptions& options) {
  TStoredEntry entry;
  entry.known = true;
  entry.cacheKey = cacheKey;
  entry.options = options;
  const QStringList keys = TableKeyNames(tables);
  for (const TDepTableNode* t = tables; t; t = t->Next)
    entry.tables.append({t, keys[entry.tables.size()], 0});
  // The digests only read the records: for a large structure (a tenth of
  // its load) they are shared among a few threads.
  const qsizetype count = entry.tables.size();
  const int threads =
      count < kTablesForThreads
          ? 1
          : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kDigestThreads);
  TStoredTable* const table = entry.tables.data();
  auto digestShare = [table, count, threads](int share) {
    for (qsizetype i = count * share / threads; i < count * (share + 1) / threads; ++i)
      table[i].digest = TableEntryDigest(table[i].keyName, table[i].record);
  };
  // The first share on this thread, the others on threads of their own.
  store::OnEachShare(
      threads - 1, [&](int i) { digestShare(i + 1); }, [&] { digestShare(0); });
  return entry;
}

}  // namespace strandix
