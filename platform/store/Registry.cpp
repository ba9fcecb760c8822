#include "platform/store/Registry.h"

#include <QDir>
#include <QtGlobal>
#include <algorithm>
#include <exception>
#include <tuple>

#include "platform/store/RegistryFile.h"
#include "platform/store/RegistryTree.h"

namespace strandix {

using store::RegNode;
using store::RegValue;
using store::TRegistryFile;
using store::ValueKind;

struct TRegistry::Impl {
  std::unique_ptr<TRegistryFile> file;
  store::TMirror mirror;
  RegNode* root = nullptr;
  RegNode* current = nullptr;
  // The file's data version when the mirror was first filled: another
  // program's commit since then makes the mirror stale for writing.
  qint64 mirrorVersion = -1;
  // Exceptions in flight when the object was made: more at destruction
  // means it dies during unwinding.
  int exceptionsAtStart = std::uncaught_exceptions();

  // The last path walked: callers open long absolute paths that mostly
  // share their beginning with the previous one, so the walk starts at the
  // deepest key the two have in common.
  struct LastWalk {
    RegNode* start = nullptr;
    QString path;
    std::vector<std::pair<qsizetype, RegNode*>> ends;  // end of each part, its key
  } last;

  explicit Impl(const QString& path) : file(std::make_unique<TRegistryFile>(path)) {
    resetMirror();
  }

  void resetMirror() {
    last = LastWalk();
    mirror.clear();
    root = mirror.makeNode(TRegistryFile::kRootId, QString());
    current = root;
    mirrorVersion = -1;
  }

  void noteFirstRead() {
    if (mirrorVersion >= 0) return;
    mirrorVersion = file->dataVersion();
    file->loadNames(mirror.names);
  }

  // Makes the mirror fresh again and finds the open key in it; false when
  // the open key no longer exists (the mirror then starts at the root).
  bool refreshMirror() {
    const QString path = current->path();
    resetMirror();
    noteFirstRead();
    RegNode* n = walk(root, path, false);
    if (!n) return false;
    current = n;
    return true;
  }

  void loadLevel(RegNode* n) {
    if (n->loaded) return;
    noteFirstRead();
    file->loadLevel(*n, mirror);
  }

  // The values and subkeys of n, read with everything below it when the
  // file has to be asked at all.
  RegNode* data(RegNode* n) {
    if (!n->loaded) {
      noteFirstRead();
      file->loadSubtree(*n, mirror);
    }
    return n;
  }

  RegNode* walk(RegNode* from, const QString& path, bool create) {
    RegNode* n = from;
    qsizetype at = 0;
    if (last.start == from) {
      const qsizetype common =
          std::mismatch(path.cbegin(), path.cend(), last.path.cbegin(), last.path.cend()).first -
          path.cbegin();
      while (!last.ends.empty()) {
        const qsizetype end = last.ends.back().first;
        if (end <= common && (end == path.size() || path[end] == QLatin1Char('\\'))) break;
        last.ends.pop_back();
      }
      if (!last.ends.empty()) std::tie(at, n) = last.ends.back();
    } else {
      last.ends.clear();
    }
    last.start = from;
    last.path = path;
    while (at < path.size()) {
      if (path[at] == QLatin1Char('\\')) {
        ++at;
        continue;
      }
      qsizetype end = path.indexOf(QLatin1Char('\\'), at);
      if (end < 0) end = path.size();
      const QStringView part = QStringView(path).mid(at, end - at);
      loadLevel(n);
      RegNode* child = n->findChild(part);
      if (!child) {
        if (!create) return nullptr;
        const QString name = part.toString();
        child = mirror.makeNode(file->insertKey(n->id, name), name);
        child->loaded = child->subtreeLoaded = true;
        n->addChild(child);
      }
      n = child;
      last.ends.emplace_back(end, n);
      at = end;
    }
    return n;
  }

  RegNode* resolve(const QString& path, bool create) {
    return walk(path.startsWith(QLatin1Char('\\')) ? root : current, path, create);
  }

  // Runs one writing step inside the write transaction. A failure drops the
  // whole uncommitted batch, so the file keeps its previous state.
  template <class F>
  auto writing(F step) {
    if (file->readOnly()) throw ERegistryException(file->readOnlyMessage());
    try {
      if (!file->inWrite()) {
        file->beginWrite();
        if (mirrorVersion >= 0 && file->dataVersion() != mirrorVersion) {
          const QString lost = current->path();
          if (!refreshMirror())
            throw ERegistryException(
                QStringLiteral("Settings store '%1': the key '%2' was deleted by another program")
                    .arg(file->filePath(), lost));
        }
        noteFirstRead();
      }
      return step();
    } catch (...) {
      rollback();
      throw;
    }
  }

  void rollback() {
    file->rollback();
    const QString path = current->path();
    resetMirror();
    try {
      if (RegNode* n = walk(root, path, false)) current = n;
    } catch (const ERegistryException&) {
      // The file cannot be read now: the next operation reports it.
    }
  }

  const RegValue* findValue(RegNode* n, const QString& name) {
    const int folded = mirror.names.foldedIdOf(name);
    if (folded < 0) return nullptr;
    for (const RegValue& v : n->values)
      if (mirror.names.foldedIdOfName(v.nameId) == folded) return &v;
    return nullptr;
  }

  int nameIdFor(const QString& spelling) {
    int id = mirror.names.idOfSpelling(spelling);
    if (id < 0) {
      id = mirror.names.nextId();
      file->insertName(id, spelling);
      mirror.names.add(id, spelling);
    }
    return id;
  }

  void write(const QString& name, ValueKind kind, int number, QStringView text) {
    writing([&] {
      RegNode* n = current;
      loadLevel(n);
      auto* v = const_cast<RegValue*>(findValue(n, name));
      if (!v) {
        RegValue fresh;
        fresh.nameId = nameIdFor(name);
        v = &n->values.emplace_back(fresh);
      }
      v->kind = kind;
      v->number = number;
      if (kind == ValueKind::Text) mirror.texts.set(*v, text);
      file->putValue(n->id, *v, mirror.texts);
    });
  }

  const RegValue& number(const QString& name) {
    const RegValue* v = findValue(data(current), name);
    if (!v)
      throw ERegistryException(
          QStringLiteral("Cannot read the number '%1' of key '%2': there is no such value")
              .arg(name, current->path()));
    if (v->kind != ValueKind::Number)
      throw ERegistryException(
          QStringLiteral("Cannot read the number '%1' of key '%2': the value is text")
              .arg(name, current->path()));
    return *v;
  }
};

TRegistry::TRegistry() : TRegistry(DefaultFilePath()) {}

TRegistry::TRegistry(const QString& filePath) : d_(std::make_unique<Impl>(filePath)) {}

TRegistry::~TRegistry() {
  if (std::uncaught_exceptions() > d_->exceptionsAtStart) {
    d_->file->rollback();
    return;
  }
  try {
    Commit();
  } catch (const ERegistryException& e) {
    // A destructor cannot raise: the batch is dropped (Commit rolled it
    // back) and the reason goes to the log. Callers that must know call
    // Commit() themselves.
    qWarning("%s", qPrintable(e.Message()));
  }
}

QString TRegistry::DefaultFilePath() {
  const QString explicitPath = qEnvironmentVariable("STRANDIX_REGISTRY");
  if (!explicitPath.isEmpty()) return explicitPath;
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
  return config + QStringLiteral("/strandix/registry.sqlite");
}

bool TRegistry::ReadOnly() const { return d_->file->readOnly(); }

bool TRegistry::OpenKey(const QString& path, bool canCreate) {
  if (RegNode* n = d_->resolve(path, false)) {
    d_->current = n;
    return true;
  }
  if (!canCreate) return false;
  RegNode* n = d_->writing([&] { return d_->resolve(path, true); });
  d_->current = n;
  return true;
}

void TRegistry::CloseKey() { d_->current = d_->root; }

QString TRegistry::CurrentPath() const { return d_->current->path(); }

bool TRegistry::KeyExists(const QString& path) { return d_->resolve(path, false) != nullptr; }

bool TRegistry::DeleteKey(const QString& path) {
  RegNode* target = d_->resolve(path, false);
  if (!target || target == d_->root) return false;
  return d_->writing([&] {
    // Writing may have refreshed the mirror: find the key again.
    RegNode* key = d_->resolve(path, false);
    if (!key) return false;
    d_->file->deleteSubtree(key->id);
    if (key->isAncestorOf(d_->current)) d_->current = d_->root;
    key->parent->removeChild(key);
    d_->last = Impl::LastWalk();
    return true;
  });
}

void TRegistry::GetKeyNames(QStringList& names) {
  names.clear();
  RegNode* n = d_->data(d_->current);
  names.reserve(static_cast<qsizetype>(n->children.size()));
  for (const RegNode* c : n->children) names.append(c->name);
}

void TRegistry::GetKeyNamesOnly(QStringList& names) {
  names.clear();
  RegNode* n = d_->current;
  d_->loadLevel(n);
  names.reserve(static_cast<qsizetype>(n->children.size()));
  for (const RegNode* c : n->children) names.append(c->name);
}

void TRegistry::ReadFlat(TFlatSubtree& into) {
  RegNode* n = d_->current;
  d_->noteFirstRead();
  d_->file->readFlat(n->id, n->name, into, d_->mirror.names);
}

bool TRegistry::HasSubKeys() { return !d_->data(d_->current)->children.empty(); }

bool TRegistry::ValueExists(const QString& name) {
  return d_->findValue(d_->data(d_->current), name) != nullptr;
}

QString TRegistry::ReadString(const QString& name) {
  const RegValue* v = d_->findValue(d_->data(d_->current), name);
  if (!v) return QString();
  if (v->kind != ValueKind::Text)
    throw ERegistryException(
        QStringLiteral("Cannot read the text '%1' of key '%2': the value is a number")
            .arg(name, CurrentPath()));
  return d_->mirror.texts.text(*v);
}

int TRegistry::ReadInteger(const QString& name) { return d_->number(name).number; }

bool TRegistry::ReadBool(const QString& name) { return d_->number(name).number != 0; }

void TRegistry::WriteString(const QString& name, const QString& value) {
  d_->write(name, ValueKind::Text, 0, value);
}

void TRegistry::WriteInteger(const QString& name, int value) {
  d_->write(name, ValueKind::Number, value, {});
}

void TRegistry::WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::Commit() {
  if (!d_->file->inWrite()) return;
  try {
    d_->file->commit();
  } catch (...) {
    d_->rollback();
    throw;
  }
}

void TRegistry::Rollback() { d_->rollback(); }

bool TRegistry::SameName(QStringView a, QStringView b) { return store::SameName(a, b); }

size_t TRegistry::NameHash(QStringView name) { return store::FoldedHash(name); }

}  // namespace strandix
