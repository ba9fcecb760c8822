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
#include <memory>
#include <stdexcept>

namespace strandix {

class ERegistryException : public std::runtime_error {
 public:
  explicit ERegistryException(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

class TRegistry {
 public:
  // The file: $STRANDIX_REGISTRY, else $XDG_CONFIG_HOME/strandix/registry.sqlite.
  TRegistry();
  explicit TRegistry(const QString& filePath);
  // Commits pending writes, except when an exception is unwinding the
  // scope that made this object: then the unfinished batch is dropped.
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  bool OpenKey(const QString& path, bool canCreate);
  void CloseKey();
  QString CurrentPath() const;
  bool KeyExists(const QString& path);
  bool DeleteKey(const QString& path);  // recursive
  void GetKeyNames(QStringList& names);
  bool HasSubKeys();
  bool ValueExists(const QString& name);
  // Missing: empty text. A number under that name: ERegistryException.
  QString ReadString(const QString& name);
  int ReadInteger(const QString& name);  // missing/mistyped: ERegistryException
  bool ReadBool(const QString& name);    // any non-zero number is True
  void WriteString(const QString& name, const QString& value);
  void WriteInteger(const QString& name, int value);
  void WriteBool(const QString& name, bool value);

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
