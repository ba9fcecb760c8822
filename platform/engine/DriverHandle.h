// The client library's own handle under a Qt SQL connection, for what Qt
// does not offer (a server-side cancel, reading values where the library
// keeps them).
#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <initializer_list>

namespace strandix {

// The driver's handle when it is registered under one of these type
// names (a driver's names differ between client library versions).
template <typename T>
bool DriverHandle(const QSqlDatabase& db, std::initializer_list<const char*> names, T* out) {
  const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
  if (!handle.isValid()) return false;
  for (const char* name : names)
    if (qstrcmp(handle.typeName(), name) == 0) {
      *out = *static_cast<const T*>(handle.constData());
      return true;
    }
  return false;
}

}  // namespace strandix
