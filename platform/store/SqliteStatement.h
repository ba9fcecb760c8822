// Thin RAII wrappers over the SQLite C API for the store's hot paths.
#pragma once

#include <sqlite3.h>

#include <QString>
#include <functional>
#include <string_view>

namespace strandix::store {

class TSqliteStatement {
 public:
  // Raises an error about what was done and why SQLite refused it.
  using Failure = std::function<void(const QString& what, const QString& why)>;
  TSqliteStatement(sqlite3* db, const char* sql, const Failure& fail);
  ~TSqliteStatement();
  TSqliteStatement(const TSqliteStatement&) = delete;
  TSqliteStatement& operator=(const TSqliteStatement&) = delete;

  void bind(int index, qint64 value) { check(sqlite3_bind_int64(stmt_, index, value)); }
  void bind(int index, const QString& value);
  // The text must stay where it is until the statement has run.
  void bindText16(int index, const char16_t* text, quint32 length) {
    check(sqlite3_bind_text16(stmt_, index, length ? static_cast<const void*>(text) : u"",
                              static_cast<int>(length * 2), SQLITE_STATIC));
  }
  // True while there is a row; raises through the failure handler on error.
  bool step();
  // Runs a statement that returns no rows, then makes it ready again.
  void run();
  void reset();

  int type(int column) const { return sqlite3_column_type(stmt_, column); }
  qint64 int64(int column) const { return sqlite3_column_int64(stmt_, column); }
  QString text(int column) const;
  std::string_view utf8(int column) const;

 private:
  void check(int rc);
  [[noreturn]] void failed();
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  const char* sql_;
  Failure fail_;
};

}  // namespace strandix::store
