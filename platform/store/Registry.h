// TRegistry: the per-user hierarchical store of keys and values (text and
// 32-bit numbers) in a SQLite file. Key and value names compare without
// regard to case; subkeys enumerate in creation order; delete is recursive.
//
// Paths: "\A\B" is absolute (from the root), "A\B" is relative to the open
// key. A TRegistry object serves one operation; it reads the subtree it
// opens in a few ordered scans and answers reads from memory, and buffers
// writes into one transaction that Commit() (or the destructor) writes.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>

#include "platform/errors/MessageError.h"
#include "platform/store/FlatSubtree.h"

namespace strandix {

class ERegistryException : public EMessageError {
 public:
  using EMessageError::EMessageError;
};

class TRegistry {
 public:
  // The file: $STRANDIX_REGISTRY, else $XDG_CONFIG_HOME/strandix/registry.sqlite,
  // created readable and writable by its owner only. A file that is not a
  // readable SQLite file is moved aside and a new store started; a SQLite
  // file of another program is refused (ERegistryException) and left as it
  // is. What the person must hear of this goes to the store notices.
  TRegistry();
  explicit TRegistry(const QString& filePath);
  // Commits pending writes, except when an exception is unwinding the
  // scope that made this object: then the unfinished batch is dropped.
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  // A store this user cannot write (read-only file or folder) serves reads;
  // every write raises ERegistryException saying so.
  bool ReadOnly() const;

  bool OpenKey(const QString& path, bool canCreate);
  void CloseKey();
  QString CurrentPath() const;
  bool KeyExists(const QString& path);
  bool DeleteKey(const QString& path);  // recursive
  // The open key's subkey names; reads its whole subtree, about to be read.
  void GetKeyNames(QStringList& names);
  // The same, reading nothing below the subkeys.
  void GetKeyNamesOnly(QStringList& names);
  // The open key and everything below it in one pass, into flat storage;
  // the open key is the root. Nothing of it stays in this object.
  void ReadFlat(TFlatSubtree& into);
  bool HasSubKeys();
  bool ValueExists(const QString& name);
  // Missing: empty text. A number under that name: ERegistryException.
  QString ReadString(const QString& name);
  int ReadInteger(const QString& name);  // missing/mistyped: ERegistryException
  bool ReadBool(const QString& name);    // any non-zero number is True
  void WriteString(const QString& name, const QString& value);
  void WriteInteger(const QString& name, int value);
  void WriteBool(const QString& name, bool value);

  // Whether two key or value names are the same name to the store.
  static bool SameName(QStringView a, QStringView b);
  // A hash of a name, equal for names SameName finds the same.
  static size_t NameHash(QStringView name);

  // Writes everything since the last commit in one transaction. Throws
  // ERegistryException when the file cannot be written; nothing of the
  // batch is then kept.
  void Commit();
  // Drops the writes not yet committed.
  void Rollback();

  static QString DefaultFilePath();

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace strandix
