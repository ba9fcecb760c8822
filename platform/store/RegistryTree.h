// The in-memory mirror of the store's keys. A key's node is "loaded" when
// its values and the list of its subkeys are known; subkeys of a loaded node
// may themselves still be unloaded stubs (id and name only).
//
// A cache entry of a large schema is three quarters of a million keys and
// four million values, so the mirror is compact: nodes live in a pool,
// repeated key names share one string, values are 16 bytes with their text
// in one arena.
#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace strandix::store {

enum class ValueKind : unsigned char { Text = 1, Number = 2 };

struct RegValue {
  int nameId = 0;  // index into TNameTable
  ValueKind kind = ValueKind::Text;
  int number = 0;
  quint32 textOffset = 0;  // in the mirror's TTextArena
  quint32 textLength = 0;
};

struct RegNode {
  qint64 id = 0;
  RegNode* parent = nullptr;
  QString name;
  bool loaded = false;             // values and subkey list are known
  bool subtreeLoaded = false;      // the same holds for every descendant
  int pendingChildren = 0;         // while a subtree is read: subkeys still to attach
  std::vector<RegNode*> children;  // creation order
  std::vector<RegValue> values;

  RegNode* findChild(QStringView name) const;
  void addChild(RegNode* child);
  void removeChild(RegNode* child);
  void clearContents();
  QString path() const;  // "A\B\C", empty for the root
  bool isAncestorOf(const RegNode* other) const;

 private:
  // Built once a key has many subkeys (a "Tables" key may hold tens of
  // thousands), so that finding one stays cheap. Keyed by a hash of the
  // case-folded name; candidates are compared.
  std::unique_ptr<QMultiHash<size_t, RegNode*>> index_;
  void indexChild(RegNode* child);
};

// A hash of a name that ignores letter case, made without copying it.
size_t FoldedHash(QStringView name);
QString FoldName(const QString& name);
bool SameName(QStringView a, QStringView b);

class TTextArena {
 public:
  void set(RegValue& v, QStringView text);
  void setUtf8(RegValue& v, const char* utf8, int bytes);
  QString text(const RegValue& v) const;
  const char16_t* data(const RegValue& v) const { return chars_.data() + v.textOffset; }
  void clear() { chars_.clear(); }

 private:
  std::vector<char16_t> chars_;
};

// Value names are few and repeat in every key, so each spelling is stored
// once and values refer to it by number.
class TNameTable {
 public:
  // -1 when the spelling is unknown.
  int idOfSpelling(const QString& spelling) const { return bySpelling_.value(spelling, -1); }
  // The case-blind identity of a name, -1 when no value has such a name.
  int foldedIdOf(const QString& name) const;
  int foldedIdOfName(int nameId) const { return folded_[nameId]; }
  const QString& spelling(int nameId) const { return spellings_[nameId]; }
  void add(int nameId, const QString& spelling);
  int nextId() const { return static_cast<int>(spellings_.size()); }
  void clear();

 private:
  std::vector<QString> spellings_;
  std::vector<int> folded_;
  QHash<QString, int> bySpelling_;
  QHash<QString, int> byFolded_;
};

// Everything the mirror's nodes and values are made from.
class TMirror {
 public:
  RegNode* makeNode(qint64 id, const QString& name);
  // Shares the string of a name seen before (e.g. "A0", "Fields").
  RegNode* makeNodeUtf8(qint64 id, std::string_view utf8Name);
  void clear();

  TNameTable names;
  TTextArena texts;

 private:
  struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  // Nodes in chunks of many: a node allocation each would dominate reading.
  std::vector<std::unique_ptr<RegNode[]>> chunks_;
  size_t usedInChunk_ = 0;
  std::unordered_map<std::string, QString, ViewHash, std::equal_to<>> keyNames_;
};

}  // namespace strandix::store
