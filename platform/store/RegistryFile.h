// The SQLite file behind TRegistry: schema, bulk reads of a subtree and the
// statements of a write transaction. Errors raise ERegistryException naming
// the file and what SQLite said.
//
// This layer talks to SQLite through its C API rather than Qt SQL: reading a
// large entry is millions of rows, and Qt's QVariant per column costs more
// than SQLite itself. Scanning the 4.2 million value rows of a 25,000-table
// entry took 1.9 s of processor time through QSQLITE and 0.7 s through the
// C API, which also hands text over as UTF-8 bytes for the mirror's arena.
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/FlatSubtree.h"
#include "platform/store/RegistryTree.h"
#include "platform/store/SqliteStatement.h"

struct sqlite3;

namespace strandix::store {

class TRegistryFile {
 public:
  static constexpr qint64 kRootId = 1;

  // Opens the store, starting a new one when the file is missing, or is not
  // a readable SQLite file (that one is moved aside, and a notice says
  // where). Raises ERegistryException when there is no store to use: a
  // SQLite file of another program (left untouched), or a file that can be
  // neither opened nor created.
  explicit TRegistryFile(const QString& filePath);
  ~TRegistryFile();
  TRegistryFile(const TRegistryFile&) = delete;
  TRegistryFile& operator=(const TRegistryFile&) = delete;

  const QString& filePath() const { return path_; }
  // A store this user cannot write is only read; writing it raises
  // ERegistryException with readOnlyMessage().
  bool readOnly() const { return !whyReadOnly_.isEmpty(); }
  QString readOnlyMessage() const;

  // Changes whenever another connection commits to the file.
  qint64 dataVersion();
  // The id of the newest key.
  qint64 maxKeyId();
  void loadNames(TNameTable& names);
  // Values and subkey stubs of one key.
  void loadLevel(RegNode& node, TMirror& mirror);
  // Every key and value below node, in a few ordered scans.
  void loadSubtree(RegNode& node, TMirror& mirror);
  // The same into flat storage, leaving the mirror as it is.
  void readFlat(qint64 keyId, const QString& keyName, TFlatSubtree& into, TNameTable& names);

  bool inWrite() const { return inWrite_; }
  void beginWrite();
  qint64 insertKey(qint64 parentId, const QString& name);
  void insertName(int nameId, const QString& spelling);
  // The value's text is read from the arena when the batch goes out.
  void putValue(qint64 keyId, const RegValue& value, const TTextArena& texts);
  void deleteSubtree(qint64 keyId);
  void commit();
  void rollback();

 private:
  struct KeyRow {
    qint64 id, parent;
    std::string name;
  };
  // Up to this many keys a subtree is found by following parent links; a
  // larger one by one scan of the keys made after it (see scanSubtree).
  static constexpr int kSmallSubtree = 4096;
  static constexpr const char* kSmallSubtreeSql =
      "WITH RECURSIVE sub(id, parent, name) AS ("
      " SELECT id, parent, name FROM keys WHERE parent = ?1"
      " UNION ALL SELECT k.id, k.parent, k.name FROM keys k JOIN sub ON k.parent = sub.id)"
      " SELECT id, parent, name FROM sub LIMIT ?2";
  // A key's values and those of the keys after it, in key order.
  static constexpr const char* kValuesFrom =
      "SELECT key_id, name_id, v FROM vals WHERE key_id >= ?";
  // Another program holding the write lock makes us wait this long.
  static constexpr int kBusyTimeoutMs = 10000;

  [[noreturn]] void fail(const QString& what, const QString& why);
  // The same for an error SQLite gave with that code (on any connection).
  [[noreturn]] void failWith(int code, const QString& what, const QString& why);
  // Whether at least atLeast keys were made after keyId and most of them
  // are below it (told from a few of them).
  bool mostlyBelow(qint64 keyId, qint64 atLeast);
  // Reads a subtree whose keys after it are mostly its own on several
  // connections when there are enough of them and the connections can
  // share one state of the file (ParallelFlatRead.cpp); false when the
  // reading is left to this one.
  bool readFlatInParallel(qint64 keyId, const QString& keyName, TFlatSubtree& into,
                          TNameTable& names);
  void exec(const char* sql);
  TSqliteStatement& statement(std::unique_ptr<TSqliteStatement>& slot, const char* sql);
  void flushPending();
  void flushKeys();
  void flushValues();
  void refreshNamesFor(const std::vector<RegValue>& values, TNameTable& names);
  void readValue(const TSqliteStatement& q, int nameColumn, int valueColumn, RegValue& v,
                 TTextArena& texts);
  struct TUnreadable {
    QString reason;
  };
  void open();
  void close();
  // Ours, new (then made ours) or another program's (refused); raises
  // TUnreadable when SQLite finds it damaged.
  void identify();
  void createSchema();
  // Calls visit(id, parent id, UTF-8 name) for the keys below rootId, in id
  // order: parents before their children, siblings in creation order. A
  // large subtree is scanned with the keys made after it, which the visitor
  // tells apart by their parents.
  // large: mostlyBelow(rootId, kSmallSubtree), told by the caller.
  template <class Visit>
  void scanSubtree(qint64 rootId, Visit visit, bool large);
  std::vector<qint64> subtreeIds(qint64 rootId);
  void resetStatements();

  QString path_;
  sqlite3* db_ = nullptr;
  TSqliteStatement::Failure failure_;
  qint64 nextKeyId_ = 0;
  bool inWrite_ = false;
  QString whyReadOnly_;
  bool damaged_ = false;  // SQLite called the file malformed or not a database
  QString damagedWhy_;
  std::unique_ptr<TSqliteStatement> insertKey_, insertKeys_, insertName_, putValue_, putValues_,
      levelKeys_, levelValues_, keysAfter_, valuesBetween_, valuesFrom_, childIds_, smallSubtree_;
  struct PendingKey {
    qint64 id, parent;
    QString name;
  };
  // Keys and values waiting to go out in multi-row statements.
  std::vector<PendingKey> pendingKeys_;
  std::vector<std::pair<qint64, RegValue>> pendingValues_;
  const TTextArena* pendingTexts_ = nullptr;
};

}  // namespace strandix::store
