/*
 * Builds and searches the in-memory key tree. A node finds a subkey by a case-blind name, scanning
 * its children while they are few and using a hash index once it has 16. Value texts are appended
 * to one UTF-16 arena and located by offset and length. Value names map to spellings and to
 * case-folded identities. Nodes are carved from fixed chunks and key names are shared through a
 * UTF-8 map, so nothing is freed one by one: TMirror::clear drops every node at once, and any node
 * pointer kept elsewhere dies with it.
 */
#include "platform/store/RegistryTree.h"

#include <QStringList>
#include <algorithm>

namespace strandix::store {

namespace {
// A node's children are scanned one by one until it holds this many; the index is built on the
// call that attaches the 16th.
constexpr size_t kIndexThreshold = 16;
}

QString FoldName(const QString& name) { return name.toCaseFolded(); }

bool SameName(QStringView a, QStringView b) {
  // Names of different lengths are rejected before any character is compared.
  return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

size_t FoldedHash(QStringView name) {
  // Character by character as SameName folds them: a letter beyond the
  // first 65,536 is two units, whose case only the pair tells.
  size_t h = 1469598103934665603ull;
  for (qsizetype i = 0; i < name.size(); ++i) {
    char32_t c = name[i].unicode();
    // A high surrogate followed by a low one is folded as one code point; a lone or trailing high
    // surrogate is hashed as itself.
    if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate())
      c = QChar::surrogateToUcs4(char16_t(c), name[++i].unicode());
    // FNV-1a over folded code points, so "Tables" and "TABLES" hash alike.
    h ^= QChar::toCaseFolded(c);
    h *= 1099511628211ull;
  }
  return h;
}

RegNode* RegNode::findChild(QStringView childName) const {
  if (index_) {
    const size_t h = FoldedHash(childName);
    // Entries with equal keys sit together in a QMultiHash: the walk starts at the first and stops
    // at the first entry of another hash, and SameName settles collisions.
    for (auto it = index_->constFind(h); it != index_->cend() && it.key() == h; ++it)
      if (SameName(it.value()->name, childName)) return it.value();
    return nullptr;
  }
  for (RegNode* c : children)
    if (SameName(c->name, childName)) return c;
  return nullptr;
}

void RegNode::indexChild(RegNode* child) {
  if (!index_) {
    // children already holds child at this point, so the full build below covers it and it is not
    // inserted twice.
    if (children.size() < kIndexThreshold) return;
    index_ = std::make_unique<QMultiHash<size_t, RegNode*>>();
    index_->reserve(static_cast<qsizetype>(children.size() * 2));
    for (RegNode* c : children) index_->insert(FoldedHash(c->name), c);
    return;
  }
  // Once the index exists, each new child is added alone.
  index_->insert(FoldedHash(child->name), child);
}

void RegNode::addChild(RegNode* child) {
  child->parent = this;
  children.push_back(child);
  // Counts down to zero and never below, however many children are attached.
  if (pendingChildren > 0) --pendingChildren;
  indexChild(child);
}

void RegNode::removeChild(RegNode* child) {
  // Only the entry for this very child is dropped; it must run while child->name is still the name
  // it was indexed under.
  if (index_) index_->remove(FoldedHash(child->name), child);
  children.erase(std::remove(children.begin(), children.end(), child), children.end());
}

void RegNode::clearContents() {
  children.clear();
  values.clear();
  // The index goes with the children, so it is built again only when 16 are attached anew;
  // pendingChildren is left as it was.
  index_.reset();
  loaded = false;
  subtreeLoaded = false;
}

QString RegNode::path() const {
  QStringList parts;
  // The root's name never enters: the root gives "", a child of the root "A".
  for (const RegNode* n = this; n && n->parent; n = n->parent) parts.prepend(n->name);
  return parts.join(QLatin1Char('\\'));
}

bool RegNode::isAncestorOf(const RegNode* other) const {
  // A node counts as its own ancestor.
  for (const RegNode* n = other; n; n = n->parent)
    if (n == this) return true;
  return false;
}

void TTextArena::set(RegValue& v, QStringView text) {
  // The arena only appends: earlier texts stay until clear, but a pointer from data() is valid
  // only until the next append may move the vector.
  v.textOffset = static_cast<quint32>(chars_.size());
  v.textLength = static_cast<quint32>(text.size());
  chars_.insert(chars_.end(), text.utf16(), text.utf16() + text.size());
}

void TTextArena::setUtf8(RegValue& v, const char* utf8, int bytes) {
  v.textOffset = static_cast<quint32>(chars_.size());
  // UTF-16 never needs more units than UTF-8 has bytes.
  const auto* bytesIn = reinterpret_cast<const unsigned char*>(utf8);
  // Pure ASCII maps byte for byte to UTF-16 units: "A0" is 2 bytes and 2 units.
  if (std::all_of(bytesIn, bytesIn + bytes, [](unsigned char b) { return b < 0x80; })) {
    // Names and labels are mostly plain ASCII: widen without decoding.
    chars_.insert(chars_.end(), bytesIn, bytesIn + bytes);
    v.textLength = static_cast<quint32>(bytes);
    return;
  }
  const QString decoded = QString::fromUtf8(utf8, bytes);
  chars_.insert(chars_.end(), decoded.utf16(), decoded.utf16() + decoded.size());
  // Otherwise the length is counted in decoded units: "é" is 2 bytes but 1 unit.
  v.textLength = static_cast<quint32>(decoded.size());
}

QString TTextArena::text(const RegValue& v) const {
  return QString(reinterpret_cast<const QChar*>(chars_.data() + v.textOffset),
                 static_cast<qsizetype>(v.textLength));
}

int TNameTable::foldedIdOf(const QString& name) const {
  const int exact = idOfSpelling(name);
  // An exact spelling seen before avoids folding the name.
  if (exact >= 0) return folded_[exact];
  return byFolded_.value(FoldName(name), -1);
}

void TNameTable::add(int nameId, const QString& spelling) {
  // Ids may arrive out of order; the gaps get an empty spelling and folded id -1.
  if (nameId >= static_cast<int>(spellings_.size())) {
    spellings_.resize(nameId + 1);
    folded_.resize(nameId + 1, -1);
  }
  spellings_[nameId] = spelling;
  bySpelling_.insert(spelling, nameId);
  const QString folded = FoldName(spelling);
  auto it = byFolded_.find(folded);
  // Folded ids are dense and given in order of first appearance: "Name" and then "NAME" both get
  // 0.
  if (it == byFolded_.end()) it = byFolded_.insert(folded, static_cast<int>(byFolded_.size()));
  folded_[nameId] = it.value();
}

void TNameTable::clear() {
  spellings_.clear();
  folded_.clear();
  bySpelling_.clear();
  byFolded_.clear();
}

namespace {
constexpr size_t kNodesPerChunk = 4096;
}

RegNode* TMirror::makeNode(qint64 id, const QString& name) {
  // A new chunk is made only when none exists or the last is full; nodes never move, so their
  // pointers hold until clear.
  if (chunks_.empty() || usedInChunk_ == kNodesPerChunk) {
    chunks_.push_back(std::make_unique<RegNode[]>(kNodesPerChunk));
    usedInChunk_ = 0;
  }
  RegNode& n = chunks_.back()[usedInChunk_++];
  n.id = id;
  n.name = name;
  return &n;
}

RegNode* TMirror::makeNodeUtf8(qint64 id, std::string_view utf8Name) {
  // The transparent hash lets a string_view be looked up without building a std::string; each
  // distinct name is decoded once.
  auto it = keyNames_.find(utf8Name);
  if (it == keyNames_.end())
    it = keyNames_
             .emplace(std::string(utf8Name),
                      QString::fromUtf8(utf8Name.data(), static_cast<qsizetype>(utf8Name.size())))
             .first;
  return makeNode(id, it->second);
}

void TMirror::clear() {
  chunks_.clear();
  usedInChunk_ = 0;
  keyNames_.clear();
  names.clear();
  texts.clear();
}

}  // namespace strandix::store
