#include "platform/store/RegistryFile.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QUrl>
#include <algorithm>

#include "platform/store/FlatSubtreeFill.h"
#include "platform/store/IdRuns.h"
#include "platform/store/Registry.h"
#include "platform/store/StoreFile.h"
#include "platform/store/StoreNotices.h"

namespace strandix::store {

namespace {

// Rows per multi-row INSERT: 3 parameters each, well below SQLite's limit.
constexpr int kValueBatch = 200;

const char* const kSchema[] = {
    "CREATE TABLE keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, name TEXT NOT NULL)",
    "CREATE INDEX keys_by_parent ON keys(parent)",
    "CREATE TABLE names(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)",
    // v holds text or an integer as written: the column has no type, so
    // SQLite keeps each value's own storage class.
    "CREATE TABLE vals(key_id INTEGER NOT NULL, name_id INTEGER NOT NULL, v,"
    " PRIMARY KEY(key_id, name_id)) WITHOUT ROWID",
    "INSERT INTO keys(id, parent, name) VALUES(1, 0, '')",
    "PRAGMA user_version = 1",
    // 'STRX': files made since the store marks itself.
    "PRAGMA application_id = 1398035032",
};
constexpr qint64 kSchemaVersion = 1;
constexpr qint64 kApplicationId = 1398035032;

// Files found damaged while in use, by this program run.
QMutex damagedLock;
QSet<QString> damagedFiles;

QString FileIdentity(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

void MarkDamaged(const QString& path) {
  QMutexLocker locker(&damagedLock);
  damagedFiles.insert(FileIdentity(path));
}

bool TakeDamaged(const QString& path) {
  QMutexLocker locker(&damagedLock);
  return damagedFiles.remove(FileIdentity(path));
}

constexpr int kKeyBatch = 200;

std::string MultiRowKeyInsert() {
  std::string s = "INSERT INTO keys(id, parent, name) VALUES(?, ?, ?)";
  for (int i = 1; i < kKeyBatch; ++i) s += ", (?, ?, ?)";
  return s;
}

std::string MultiRowInsert() {
  std::string s = "INSERT OR REPLACE INTO vals(key_id, name_id, v) VALUES(?, ?, ?)";
  for (int i = 1; i < kValueBatch; ++i) s += ", (?, ?, ?)";
  return s;
}

// Keys looked at to tell whether the keys after a subtree's root are mostly
// its own.
constexpr int kSubtreeSamples = 8;

}  // namespace

TRegistryFile::TRegistryFile(const QString& filePath) : path_(filePath) {
  failure_ = [this](const QString& what, const QString& why) { fail(what, why); };
  QDir().mkpath(QFileInfo(filePath).absolutePath());
  QString unreadable = TakeDamaged(path_) ? QStringLiteral("it was found damaged while in use")
                                          : UnreadableReason(path_);
  QString movedTo;
  if (!unreadable.isEmpty()) movedTo = MoveAside(path_);
  try {
    open();
  } catch (const TUnreadable& u) {
    close();
    unreadable = u.reason;
    movedTo = MoveAside(path_);
    try {
      open();
    } catch (const TUnreadable& again) {
      close();
      throw ERegistryException(QStringLiteral("The new settings store '%1' cannot be read: %2")
                                   .arg(path_, again.reason));
    }
  }
  if (!movedTo.isEmpty())
    PostStoreNotice(QStringLiteral("The settings store '%1' could not be read (%2). It was moved "
                                   "to '%3', and a new store was started: cached structures are "
                                   "read from their databases again.")
                        .arg(path_, unreadable, movedTo));
  if (readOnly()) PostStoreNotice(readOnlyMessage());
}

QString TRegistryFile::readOnlyMessage() const {
  return QStringLiteral(
             "The settings store '%1' cannot be written (%2): the structures cached in it are "
             "used, but nothing is saved to it.")
      .arg(path_, whyReadOnly_);
}

void TRegistryFile::open() {
  whyReadOnly_ = WhyNotWritable(path_);
  damaged_ = false;
  if (!QFileInfo::exists(path_)) {
    if (readOnly())
      throw ERegistryException(
          QStringLiteral("Cannot create the settings store '%1': %2").arg(path_, whyReadOnly_));
    CreatePrivateFile(path_);
  }
  QByteArray name = QFile::encodeName(path_);
  // One connection per TRegistry, used by one thread: no need for SQLite's
  // per-call locking.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (readOnly()) {
    flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    // Reading a store in write-ahead mode needs its index file, which a
    // folder that cannot be written cannot hold. With no log to replay the
    // file alone is the whole store: read it as it stands.
    if (QFileInfo(path_ + QStringLiteral("-wal")).size() <= 0) {
      name = QUrl::fromLocalFile(QFileInfo(path_).absoluteFilePath()).toEncoded() + "?immutable=1";
      flags |= SQLITE_OPEN_URI;
    }
  }
  if (sqlite3_open_v2(name.constData(), &db_, flags, nullptr) != SQLITE_OK) {
    const QString why = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("no memory");
    close();
    throw ERegistryException(
        QStringLiteral("Cannot open the settings store '%1': %2").arg(path_, why));
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  try {
    identify();
  } catch (const ERegistryException&) {
    if (!damaged_) {
      close();
      throw;
    }
    throw TUnreadable{damagedWhy_};
  } catch (...) {
    close();
    throw;
  }
}

void TRegistryFile::close() {
  sqlite3_close(db_);
  db_ = nullptr;
}

void TRegistryFile::identify() {
  // Only reads until the file is known to be ours or new: another
  // program's database is left exactly as it was.
  auto number = [this](const char* sql) {
    TSqliteStatement q(db_, sql, failure_);
    return q.step() ? q.int64(0) : 0;
  };
  const qint64 objects = number("SELECT count(*) FROM sqlite_master");
  const qint64 ourTables = number(
      "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('keys', 'names', "
      "'vals')");
  const qint64 version = number("PRAGMA user_version");
  const qint64 application = number("PRAGMA application_id");
  const bool ours = application == kApplicationId ||
                    (application == 0 && version == kSchemaVersion && ourTables == 3);
  if (!ours) {
    if (objects > 0 || version != 0 || application != 0)
      throw ERegistryException(
          QStringLiteral("The file '%1' is a SQLite database of another program, not a settings "
                         "store: it was left untouched, and no structure is cached this time. "
                         "Set STRANDIX_REGISTRY to another file, or move that one away.")
              .arg(path_));
    if (readOnly())
      throw ERegistryException(
          QStringLiteral("The settings store '%1' is empty and cannot be written (%2)")
              .arg(path_, whyReadOnly_));
    createSchema();
  }
  if (readOnly()) return;
  // WAL lets readers go on while another program writes.
  sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  exec("PRAGMA synchronous=NORMAL");
}

void TRegistryFile::createSchema() {
  auto version = [this] {
    TSqliteStatement q(db_, "PRAGMA user_version", failure_);
    return q.step() ? q.int64(0) : 0;
  };
  // Two programs may create the file at once: the write lock decides who
  // makes the schema; the other one then finds it made.
  exec("BEGIN IMMEDIATE");
  try {
    if (version() < kSchemaVersion)
      for (const char* sql : kSchema) exec(sql);
    exec("COMMIT");
  } catch (...) {
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

TRegistryFile::~TRegistryFile() {
  pendingValues_.clear();
  pendingKeys_.clear();
  resetStatements();
  if (inWrite_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  for (auto* slot :
       {&insertKey_, &insertKeys_, &insertName_, &putValue_, &putValues_, &levelKeys_,
        &levelValues_, &keysAfter_, &valuesBetween_, &valuesFrom_, &childIds_, &smallSubtree_})
    slot->reset();
  close();
}

void TRegistryFile::fail(const QString& what, const QString& why) {
  failWith(sqlite3_errcode(db_) & 0xff, what, why);
}

void TRegistryFile::failWith(int code, const QString& what, const QString& why) {
  if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB) {
    // The next opening of the file moves it aside and starts a new one.
    damaged_ = true;
    damagedWhy_ = why;
    MarkDamaged(path_);
  }
  throw ERegistryException(
      QStringLiteral("Settings store '%1': %2 (while running: %3)").arg(path_, why, what));
}

void TRegistryFile::exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    const QString why = QString::fromUtf8(error ? error : sqlite3_errmsg(db_));
    sqlite3_free(error);
    fail(QString::fromLatin1(sql), why);
  }
}

TSqliteStatement& TRegistryFile::statement(std::unique_ptr<TSqliteStatement>& slot,
                                           const char* sql) {
  if (!slot) slot = std::make_unique<TSqliteStatement>(db_, sql, failure_);
  return *slot;
}

void TRegistryFile::resetStatements() {
  for (auto* slot :
       {&insertKey_, &insertKeys_, &insertName_, &putValue_, &putValues_, &levelKeys_,
        &levelValues_, &keysAfter_, &valuesBetween_, &valuesFrom_, &childIds_, &smallSubtree_})
    if (*slot) (*slot)->reset();
}

qint64 TRegistryFile::maxKeyId() {
  TSqliteStatement q(db_, "SELECT max(id) FROM keys", failure_);
  return q.step() ? q.int64(0) : 0;
}

qint64 TRegistryFile::dataVersion() {
  TSqliteStatement q(db_, "PRAGMA data_version", failure_);
  return q.step() ? q.int64(0) : 0;
}

void TRegistryFile::loadNames(TNameTable& names) {
  flushPending();
  names.clear();
  TSqliteStatement q(db_, "SELECT id, name FROM names ORDER BY id", failure_);
  while (q.step()) names.add(static_cast<int>(q.int64(0)), q.text(1));
}

void TRegistryFile::refreshNamesFor(const std::vector<RegValue>& values, TNameTable& names) {
  // Another program may have written a value name since we read them.
  for (const RegValue& v : values)
    if (v.nameId >= names.nextId()) return loadNames(names);
}

void TRegistryFile::readValue(const TSqliteStatement& q, int nameColumn, int valueColumn,
                              RegValue& v, TTextArena& texts) {
  v.nameId = static_cast<int>(q.int64(nameColumn));
  if (q.type(valueColumn) == SQLITE_INTEGER) {
    v.kind = ValueKind::Number;
    v.number = static_cast<int>(q.int64(valueColumn));
  } else {
    v.kind = ValueKind::Text;
    const std::string_view text = q.utf8(valueColumn);
    texts.setUtf8(v, text.data(), static_cast<int>(text.size()));
  }
}

void TRegistryFile::loadLevel(RegNode& node, TMirror& mirror) {
  flushPending();
  node.clearContents();
  TSqliteStatement& keys =
      statement(levelKeys_, "SELECT id, name FROM keys WHERE parent = ? ORDER BY id");
  keys.bind(1, node.id);
  while (keys.step()) node.addChild(mirror.makeNodeUtf8(keys.int64(0), keys.utf8(1)));
  keys.reset();
  TSqliteStatement& vals = statement(levelValues_, "SELECT name_id, v FROM vals WHERE key_id = ?");
  vals.bind(1, node.id);
  while (vals.step()) readValue(vals, 0, 1, node.values.emplace_back(), mirror.texts);
  vals.reset();
  refreshNamesFor(node.values, mirror.names);
  node.loaded = true;
}

bool TRegistryFile::mostlyBelow(qint64 keyId, qint64 atLeast) {
  const qint64 maxId = maxKeyId();
  if (maxId - keyId < atLeast) return false;
  // Keys spread over the ids after the root: when most of them descend from
  // it, so do most of those ids (an entry is written in one go). A few
  // parent chains cost far less than counting the subtree's keys.
  TSqliteStatement keyFrom(db_, "SELECT parent FROM keys WHERE id >= ? ORDER BY id LIMIT 1",
                           failure_);
  TSqliteStatement parentOf(db_, "SELECT parent FROM keys WHERE id = ?", failure_);
  int inside = 0;
  for (int s = 1; s <= kSubtreeSamples; ++s) {
    keyFrom.bind(1, keyId + 1 + (maxId - keyId - 1) * s / kSubtreeSamples);
    qint64 id = keyFrom.step() ? keyFrom.int64(0) : 0;
    keyFrom.reset();
    // A parent is always older than its keys: the chain ends.
    while (id > keyId) {
      parentOf.bind(1, id);
      const qint64 parent = parentOf.step() ? parentOf.int64(0) : 0;
      parentOf.reset();
      id = parent < id ? parent : 0;
    }
    if (id == keyId) ++inside;
  }
  return inside * 2 > kSubtreeSamples;
}

template <class Visit>
void TRegistryFile::scanSubtree(qint64 rootId, Visit visit, bool large) {
  // Small subtrees: follow parent links. Large ones (a whole cache entry):
  // one scan over the keys made after the subtree's root is far cheaper
  // than a lookup per key, and an entry is written in one go, so nearly
  // all of those keys are its own. Whether the keys after the root are
  // mostly its own is told first: following parent links up to the limit
  // would read thousands of keys to find that out.
  if (!large) {
    TSqliteStatement& small = statement(smallSubtree_, kSmallSubtreeSql);
    small.bind(1, rootId);
    small.bind(2, kSmallSubtree + 1);
    std::vector<KeyRow> rows;
    while (small.step())
      rows.push_back({small.int64(0), small.int64(1), std::string(small.utf8(2))});
    small.reset();
    if (rows.size() <= static_cast<size_t>(kSmallSubtree)) {
      std::sort(rows.begin(), rows.end(),
                [](const KeyRow& a, const KeyRow& b) { return a.id < b.id; });
      for (const KeyRow& r : rows) visit(r.id, r.parent, std::string_view(r.name));
      return;
    }
  }
  TSqliteStatement& after =
      statement(keysAfter_, "SELECT id, parent, name FROM keys WHERE id > ? ORDER BY id");
  after.bind(1, rootId);
  while (after.step()) visit(after.int64(0), after.int64(1), after.utf8(2));
  after.reset();
}

void TRegistryFile::loadSubtree(RegNode& node, TMirror& mirror) {
  flushPending();
  node.clearContents();
  // All scans must see the same state of the file.
  const bool ownTransaction = !inWrite_;
  if (ownTransaction) exec("BEGIN");
  try {
    // A key is always made after its parent, so in id order every parent
    // comes before its children; a parent is found by binary search among
    // the keys taken so far.
    std::vector<std::pair<qint64, RegNode*>> byId{{node.id, &node}};
    const bool large = mostlyBelow(node.id, kSmallSubtree);
    scanSubtree(
        node.id,
        [&](qint64 id, qint64 parent, std::string_view name) {
          auto it = std::lower_bound(byId.begin(), byId.end(), parent,
                                     [](const auto& p, qint64 v) { return p.first < v; });
          if (it == byId.end() || it->first != parent) return;
          RegNode* p = it->second;
          RegNode* child = mirror.makeNodeUtf8(id, name);
          child->parent = p;
          ++p->pendingChildren;
          byId.emplace_back(id, child);
        },
        large);
    // Each list gets its size at once: far fewer allocations for a large entry.
    for (size_t i = 1; i < byId.size(); ++i) {
      RegNode* child = byId[i].second;
      RegNode* p = child->parent;
      if (p->children.empty()) p->children.reserve(p->pendingChildren);
      p->addChild(child);
    }

    TSqliteStatement& vals = statement(
        valuesBetween_, "SELECT key_id, name_id, v FROM vals WHERE key_id BETWEEN ? AND ?");
    int maxNameId = -1;
    // Values arrive grouped by key: collect one key's, then give it them in
    // one allocation.
    std::vector<RegValue> group;
    RegNode* groupOwner = nullptr;
    auto closeGroup = [&] {
      if (groupOwner) groupOwner->values.assign(group.begin(), group.end());
      group.clear();
    };
    size_t at = 0;
    for (const auto& [first, last] : Runs(byId, [](const auto& p) { return p.first; })) {
      vals.bind(1, first);
      vals.bind(2, last);
      while (vals.step()) {
        const qint64 keyId = vals.int64(0);
        while (byId[at].first < keyId) ++at;
        if (byId[at].second != groupOwner) {
          closeGroup();
          groupOwner = byId[at].second;
        }
        RegValue& v = group.emplace_back();
        readValue(vals, 1, 2, v, mirror.texts);
        maxNameId = std::max(maxNameId, v.nameId);
      }
      vals.reset();
    }
    closeGroup();
    if (maxNameId >= mirror.names.nextId()) loadNames(mirror.names);
    if (ownTransaction) exec("COMMIT");
  } catch (...) {
    resetStatements();
    if (ownTransaction) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    node.clearContents();
    throw;
  }
  std::vector<RegNode*> stack{&node};
  while (!stack.empty()) {
    RegNode* n = stack.back();
    stack.pop_back();
    n->loaded = n->subtreeLoaded = true;
    for (RegNode* c : n->children) stack.push_back(c);
  }
}

void TRegistryFile::readFlat(qint64 keyId, const QString& keyName, TFlatSubtree& into,
                             TNameTable& names) {
  flushPending();
  into = TFlatSubtree();
  // Told once for both: the parallel read wants more keys, told alike.
  const bool large = mostlyBelow(keyId, kSmallSubtree);
  if (large && readFlatInParallel(keyId, keyName, into, names)) return;
  const bool ownTransaction = !inWrite_;
  if (ownTransaction) exec("BEGIN");
  try {
    TFlatSubtreeFill fill(into, keyId, keyName,
                          static_cast<size_t>(std::max<qint64>(maxKeyId() - keyId, 0)) + 1);
    scanSubtree(
        keyId,
        [&](qint64 id, qint64 parent, std::string_view name) { fill.addKey(id, parent, name); },
        large);
    fill.placeKeys(path_, keyName);
    const std::vector<qint64>& ids = fill.ids();
    // About six values a key in a cache entry; reserved, not touched.
    fill.reserveValues(ids.size() * 8);

    // Values arrive by key id: each key's values are a run of their own.
    // A run of keys is read from its first key on until a key beyond it
    // comes: no bound for SQLite to check on every row.
    TSqliteStatement& vals = statement(valuesFrom_, kValuesFrom);
    size_t at = 0;
    qint64 owner = -1;
    TFlatSubtree::TKey* k = nullptr;
    for (const auto& [first, last] : Runs(ids, [](qint64 id) { return id; })) {
      vals.bind(1, first);
      while (vals.step()) {
        const qint64 id = vals.int64(0);
        if (id > last) break;
        if (id != owner) {
          owner = id;
          while (ids[at] < id) ++at;
          k = &fill.keyOfRow(at);
          k->firstValue = static_cast<std::int32_t>(fill.valueCount());
        }
        ++k->valueCount;
        const int nameId = static_cast<int>(vals.int64(1));
        if (nameId >= names.nextId()) loadNames(names);
        const int folded = TFlatSubtreeFill::foldedName(names, nameId, path_, keyName);
        if (vals.type(2) == SQLITE_INTEGER)
          fill.appendValue(folded, false, static_cast<std::int32_t>(vals.int64(2)));
        else
          fill.appendValue(folded, true, fill.texts().intern(vals.utf8(2)));
      }
      vals.reset();
    }
    fill.finish(names);
    if (ownTransaction) exec("COMMIT");
  } catch (...) {
    resetStatements();
    if (ownTransaction) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    into = TFlatSubtree();
    throw;
  }
}

void TRegistryFile::beginWrite() {
  if (inWrite_) return;
  exec("BEGIN IMMEDIATE");
  inWrite_ = true;
  TSqliteStatement q(db_, "SELECT max(id) FROM keys", failure_);
  nextKeyId_ = (q.step() ? q.int64(0) : kRootId) + 1;
}

qint64 TRegistryFile::insertKey(qint64 parentId, const QString& name) {
  // Ids are ours to give inside the write transaction, so the row can wait
  // for a batch.
  const qint64 id = nextKeyId_++;
  pendingKeys_.push_back({id, parentId, name});
  if (static_cast<int>(pendingKeys_.size()) >= kKeyBatch) flushPending();
  return id;
}

void TRegistryFile::flushPending() {
  // Keys first: a batch of values may belong to keys still waiting.
  flushKeys();
  flushValues();
}

void TRegistryFile::flushKeys() {
  if (pendingKeys_.empty()) return;
  std::vector<PendingKey> batch;
  batch.swap(pendingKeys_);
  size_t at = 0;
  if (batch.size() == static_cast<size_t>(kKeyBatch)) {
    static const std::string sql = MultiRowKeyInsert();
    TSqliteStatement& q = statement(insertKeys_, sql.c_str());
    for (int i = 0; i < kKeyBatch; ++i) {
      q.bind(1 + i * 3, batch[i].id);
      q.bind(2 + i * 3, batch[i].parent);
      q.bindText16(3 + i * 3, reinterpret_cast<const char16_t*>(batch[i].name.utf16()),
                   static_cast<quint32>(batch[i].name.size()));
    }
    q.run();
    at = batch.size();
  }
  TSqliteStatement& one =
      statement(insertKey_, "INSERT INTO keys(id, parent, name) VALUES(?, ?, ?)");
  for (; at < batch.size(); ++at) {
    one.bind(1, batch[at].id);
    one.bind(2, batch[at].parent);
    one.bind(3, batch[at].name);
    one.run();
  }
}

void TRegistryFile::insertName(int nameId, const QString& spelling) {
  TSqliteStatement& q = statement(insertName_, "INSERT INTO names(id, name) VALUES(?, ?)");
  q.bind(1, nameId);
  q.bind(2, spelling);
  q.run();
}

void TRegistryFile::putValue(qint64 keyId, const RegValue& value, const TTextArena& texts) {
  pendingTexts_ = &texts;
  pendingValues_.emplace_back(keyId, value);
  if (static_cast<int>(pendingValues_.size()) >= kValueBatch) flushPending();
}

void TRegistryFile::flushValues() {
  if (pendingValues_.empty()) return;
  const TTextArena& texts = *pendingTexts_;
  auto bind = [&texts](TSqliteStatement& q, int at, const std::pair<qint64, RegValue>& p) {
    q.bind(at, p.first);
    q.bind(at + 1, static_cast<qint64>(p.second.nameId));
    if (p.second.kind == ValueKind::Text)
      q.bindText16(at + 2, texts.data(p.second), p.second.textLength);
    else
      q.bind(at + 2, static_cast<qint64>(p.second.number));
  };
  // Whatever happens, these values are sent once: a failure drops them
  // with the rest of the batch.
  std::vector<std::pair<qint64, RegValue>> batch;
  batch.swap(pendingValues_);
  size_t at = 0;
  if (batch.size() == static_cast<size_t>(kValueBatch)) {
    static const std::string sql = MultiRowInsert();
    TSqliteStatement& q = statement(putValues_, sql.c_str());
    for (int i = 0; i < kValueBatch; ++i) bind(q, 1 + i * 3, batch[i]);
    q.run();
    at = batch.size();
  }
  TSqliteStatement& one =
      statement(putValue_, "INSERT OR REPLACE INTO vals(key_id, name_id, v) VALUES(?, ?, ?)");
  for (; at < batch.size(); ++at) {
    bind(one, 1, batch[at]);
    one.run();
  }
}

std::vector<qint64> TRegistryFile::subtreeIds(qint64 rootId) {
  // The same two ways as loadSubtree, without names.
  std::vector<qint64> ids{rootId};
  TSqliteStatement& children = statement(childIds_, "SELECT id FROM keys WHERE parent = ?");
  for (size_t i = 0; i < ids.size() && ids.size() <= static_cast<size_t>(kSmallSubtree); ++i) {
    children.bind(1, ids[i]);
    while (children.step()) ids.push_back(children.int64(0));
    children.reset();
  }
  if (ids.size() <= static_cast<size_t>(kSmallSubtree)) return ids;
  // Found in id order, so the list stays sorted for the parent search.
  ids.assign(1, rootId);
  TSqliteStatement after(db_, "SELECT id, parent FROM keys WHERE id > ? ORDER BY id", failure_);
  after.bind(1, rootId);
  while (after.step())
    if (std::binary_search(ids.begin(), ids.end(), after.int64(1))) ids.push_back(after.int64(0));
  return ids;
}

void TRegistryFile::deleteSubtree(qint64 keyId) {
  flushPending();
  std::vector<qint64> ids = subtreeIds(keyId);
  std::sort(ids.begin(), ids.end());
  // An entry written in one go has consecutive ids: delete it by runs.
  TSqliteStatement delVals(db_, "DELETE FROM vals WHERE key_id BETWEEN ? AND ?", failure_);
  TSqliteStatement delKeys(db_, "DELETE FROM keys WHERE id BETWEEN ? AND ?", failure_);
  for (const auto& [first, last] : Runs(ids, [](qint64 v) { return v; }))
    for (TSqliteStatement* q : {&delVals, &delKeys}) {
      q->bind(1, first);
      q->bind(2, last);
      q->run();
    }
}

void TRegistryFile::commit() {
  if (!inWrite_) return;
  flushPending();
  resetStatements();
  exec("COMMIT");
  inWrite_ = false;
}

void TRegistryFile::rollback() {
  pendingValues_.clear();
  pendingKeys_.clear();
  if (!inWrite_) return;
  inWrite_ = false;
  resetStatements();
  // SQLite may have ended the transaction itself after an I/O error; a
  // ROLLBACK that finds none has nothing left to undo.
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace strandix::store
