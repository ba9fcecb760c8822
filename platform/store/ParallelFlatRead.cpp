// Reading a large subtree into flat storage on several connections at once,
// each scanning its own range of key ids, all in one state of the file
// (TSnapshotReaders). A cache entry of 25,000 tables is some four million
// value rows, and SQLite's own work per row is most of what loading it
// costs: shared among four readers, the scans take about a third of the
// time, and the keys are placed while the values are read.
//
// Each reader fills parts of its own (rows, texts in a pool of its own);
// the parts are then joined in id order, which gives exactly what the
// reading on one connection gives, text numbers and all.
#include <sqlite3.h>

#include <QtGlobal>
#include <algorithm>
#include <exception>
#include <functional>
#include <span>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/store/FlatSubtreeFill.h"
#include "platform/store/IdRuns.h"
#include "platform/store/MappedAllocator.h"
#include "platform/store/OnEachShare.h"
#include "platform/store/RegistryFile.h"
#include "platform/store/SnapshotReaders.h"

namespace strandix::store {

namespace {

constexpr int kMaxReaders = 4;
// Below this many keys made after the subtree's root, one connection reads
// fast enough (an entry of 1,000 tables is about 33,000 keys, read in
// about half the time by four) and opening more would cost about as much as it saves.
constexpr qint64 kParallelKeys = 20000;

// What SQLite said on a reader's connection, raised on the reader's thread
// and raised again as the store's error once every reader is done.
struct TReaderFailure {
  int code;
  QString what, why;
};

TSqliteStatement::Failure FailureOn(sqlite3* db) {
  return [db](const QString& what, const QString& why) {
    throw TReaderFailure{sqlite3_errcode(db) & 0xff, what, why};
  };
}

template <class T>
using TBuffer = std::vector<T, TMappedAllocator<T>>;

// A reader's distinct texts as UTF-8, numbered in the order first met.
class TUtf8Pool {
 public:
  TUtf8Pool() {
    bytes_.reserve(1 << 16);
    spans_.reserve(1 << 12);
  }
  int intern(std::string_view utf8) {
    if (spans_.size() * 2 >= slots_.size()) grow();
    const std::size_t hash = std::hash<std::string_view>()(utf8);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      const std::int32_t atom = slots_[i];
      if (atom < 0) {
        slots_[i] = static_cast<std::int32_t>(spans_.size());
        spans_.push_back({bytes_.size(), utf8.size(), hash});
        bytes_.insert(bytes_.end(), utf8.begin(), utf8.end());
        return slots_[i];
      }
      if (spans_[static_cast<size_t>(atom)].hash == hash && text(atom) == utf8) return atom;
    }
  }
  int size() const { return static_cast<int>(spans_.size()); }
  std::string_view text(int atom) const {
    const TSpan& s = spans_[static_cast<size_t>(atom)];
    return {bytes_.data() + s.offset, s.length};
  }

 private:
  void grow() {
    const std::size_t size = std::max<std::size_t>(1 << 13, slots_.size() * 2);
    slots_.assign(size, -1);
    for (std::size_t atom = 0; atom < spans_.size(); ++atom) {
      std::size_t i = spans_[atom].hash & (size - 1);
      while (slots_[i] >= 0) i = (i + 1) & (size - 1);
      slots_[i] = static_cast<std::int32_t>(atom);
    }
  }
  struct TSpan {
    std::size_t offset, length, hash;
  };
  TBuffer<char> bytes_;
  TBuffer<TSpan> spans_;
  TBuffer<std::int32_t> slots_;  // open addressing over spans_, -1 when free
};

struct TKeyPart {
  TBuffer<qint64> ids, parents;
  TBuffer<std::int32_t> names;  // atoms of texts
  TUtf8Pool texts;
};

struct TValuePart {
  size_t firstRow = 0, endRow = 0;  // the key rows whose values these are
  TBuffer<std::int32_t> data;       // text atoms of texts
  TBuffer<std::int16_t> tags;
  TUtf8Pool texts;
  // Each row's values, where they are in data.
  TBuffer<std::int32_t> rowFirst, rowCount;
};

// The atoms in `into` of every text of a part's pool, in the pool's order.
std::vector<std::int32_t> AtomsIn(TTextPool& into, const TUtf8Pool& part) {
  std::vector<std::int32_t> atoms(static_cast<size_t>(part.size()));
  for (int a = 0; a < part.size(); ++a) atoms[static_cast<size_t>(a)] = into.intern(part.text(a));
  return atoms;
}

}  // namespace

bool TRegistryFile::readFlatInParallel(qint64 keyId, const QString& keyName, TFlatSubtree& into,
                                       TNameTable& names) {
  const int readerCount =
      std::min(kMaxReaders, static_cast<int>(std::thread::hardware_concurrency()));
  if (readerCount < 2 || inWrite_ || readOnly() || maxKeyId() - keyId < kParallelKeys) return false;
  TSnapshotReaders readers(db_, readerCount, kBusyTimeoutMs);
  if (readers.empty()) return false;
  try {
    // The state the readers share, as the first of them sees it.
    qint64 maxId = 0;
    {
      sqlite3* first = readers.reader(0);
      const TSqliteStatement::Failure failure = FailureOn(first);
      TSqliteStatement max(first, "SELECT max(id) FROM keys", failure);
      maxId = max.step() ? max.int64(0) : keyId;
      // Every name a value of that state can have; the table the store
      // knows them by is replaced only once all are read.
      TNameTable known;
      TSqliteStatement all(first, "SELECT id, name FROM names ORDER BY id", failure);
      while (all.step()) known.add(static_cast<int>(all.int64(0)), all.text(1));
      names = std::move(known);
    }

    // The keys after the root, in equal ranges of ids.
    std::vector<TKeyPart> keyParts(static_cast<size_t>(readers.size()));
    const qint64 span = std::max<qint64>(maxId - keyId, 0);
    OnEachShare(readers.size(), [&](int i) {
      sqlite3* db = readers.reader(i);
      TKeyPart& part = keyParts[static_cast<size_t>(i)];
      const qint64 from = keyId + 1 + span * i / readers.size();
      const qint64 to = keyId + span * (i + 1) / readers.size();
      const size_t room = static_cast<size_t>(std::max<qint64>(to - from + 1, 0));
      for (auto* v : {&part.ids, &part.parents}) v->reserve(room);
      part.names.reserve(room);
      TSqliteStatement keys(
          db, "SELECT id, parent, name FROM keys WHERE id BETWEEN ? AND ? ORDER BY id",
          FailureOn(db));
      keys.bind(1, from);
      keys.bind(2, to);
      while (keys.step()) {
        part.ids.push_back(keys.int64(0));
        part.parents.push_back(keys.int64(1));
        part.names.push_back(part.texts.intern(keys.utf8(2)));
      }
    });
    TFlatSubtreeFill fill(into, keyId, keyName, static_cast<size_t>(span) + 1);
    for (TKeyPart& part : keyParts) {
      const std::vector<std::int32_t> atoms = AtomsIn(fill.texts(), part.texts);
      for (size_t r = 0; r < part.ids.size(); ++r)
        fill.addKey(part.ids[r], part.parents[r], atoms[static_cast<size_t>(part.names[r])]);
      part = TKeyPart();
    }
    // The values of equal shares of the keys, read while the keys are
    // placed: they are kept by key row until then.
    const std::vector<qint64>& ids = fill.ids();
    std::vector<TValuePart> valueParts(static_cast<size_t>(readers.size()));
    OnEachShare(
        readers.size(),
        [&](int i) {
          sqlite3* db = readers.reader(i);
          TValuePart& part = valueParts[static_cast<size_t>(i)];
          part.firstRow = ids.size() * static_cast<size_t>(i) / static_cast<size_t>(readers.size());
          part.endRow =
              ids.size() * static_cast<size_t>(i + 1) / static_cast<size_t>(readers.size());
          if (part.firstRow == part.endRow) return;
          const size_t rows = part.endRow - part.firstRow;
          part.rowFirst.assign(rows, 0);
          part.rowCount.assign(rows, 0);
          // About six values a key in a cache entry; reserved, not touched.
          part.data.reserve(rows * 8);
          part.tags.reserve(rows * 8);
          const std::span<const qint64> mine(ids.data() + part.firstRow, rows);
          TSqliteStatement vals(db, kValuesFrom, FailureOn(db));
          size_t at = 0;
          qint64 owner = -1;
          for (const auto& [first, last] : Runs(mine, [](qint64 id) { return id; })) {
            vals.bind(1, first);
            while (vals.step()) {
              const qint64 id = vals.int64(0);
              if (id > last) break;
              if (id != owner) {
                owner = id;
                while (mine[at] < id) ++at;
                part.rowFirst[at] = static_cast<std::int32_t>(part.data.size());
              }
              ++part.rowCount[at];
              const int folded = TFlatSubtreeFill::foldedName(
                  names, static_cast<int>(vals.int64(1)), path_, keyName);
              const bool isText = vals.type(2) != SQLITE_INTEGER;
              part.data.push_back(isText ? part.texts.intern(vals.utf8(2))
                                         : static_cast<std::int32_t>(vals.int64(2)));
              part.tags.push_back(static_cast<std::int16_t>(isText ? ~folded : folded));
            }
            vals.reset();
          }
        },
        [&] { fill.placeKeys(path_, keyName); });

    // The keys learn where their values will be; then each share's values
    // follow the share before, its texts numbered as the subtree's, and its
    // buffers are given back before the next one is copied.
    std::vector<size_t> offsets;
    size_t total = 0;
    for (const TValuePart& part : valueParts) {
      offsets.push_back(total);
      total += part.data.size();
    }
    OnEachShare(readers.size(), [&](int i) {
      TValuePart& part = valueParts[static_cast<size_t>(i)];
      const auto offset = static_cast<std::int32_t>(offsets[static_cast<size_t>(i)]);
      // Each key row is one share's: no other thread writes it.
      for (size_t r = part.firstRow; r < part.endRow; ++r) {
        TFlatSubtree::TKey& k = fill.keyOfRow(r);
        k.firstValue = offset + part.rowFirst[r - part.firstRow];
        k.valueCount = part.rowCount[r - part.firstRow];
      }
      part.rowFirst = {};
      part.rowCount = {};
    });
    fill.reserveValues(total);
    for (TValuePart& part : valueParts) {
      fill.appendValues(part.data, part.tags, AtomsIn(fill.texts(), part.texts));
      part = TValuePart();
    }
    fill.finish(names);
    return true;
  } catch (const TReaderFailure& f) {
    into = TFlatSubtree();
    failWith(f.code, f.what, f.why);
  } catch (...) {
    into = TFlatSubtree();
    throw;
  }
}

}  // namespace strandix::store
