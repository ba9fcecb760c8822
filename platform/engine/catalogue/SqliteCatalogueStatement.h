// A catalogue statement run on the SQLite library's own handle under a
// QSQLITE connection. A read of the catalogue takes tens of thousands of
// rows, and the Qt driver's copy of every value into a QVariant of UTF-16
// text costs more than SQLite's work on them; here each value is read where
// SQLite keeps it, as UTF-8, and converted only where the caller keeps it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <string_view>

#include "platform/engine/Cancel.h"

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

namespace strandix {

// The sqlite3* under a QSQLITE connection; nullptr when there is none.
sqlite3* SqliteConnectionHandle(const QSqlDatabase& db);

class TSqliteCatalogueStatement {
 public:
  // Prepares sql with the values bound in order, counts it in counter, and
  // raises EDBEngineError naming the database when SQLite refuses it. The
  // statement can be stopped (sqlite3_interrupt) for as long as it lives.
  TSqliteCatalogueStatement(QSqlDatabase& db, const QByteArray& sql, int& counter,
                            const QStringList& bound = {});
  TSqliteCatalogueStatement(const TSqliteCatalogueStatement&) = delete;
  TSqliteCatalogueStatement& operator=(const TSqliteCatalogueStatement&) = delete;

  // True while there is a row; raises EDBEngineError when the step fails.
  bool next();

  // The column's text as SQLite holds it, valid until the next step; empty
  // for NULL.
  std::string_view utf8(int column) const;
  QString text(int column) const;
  int integer(int column) const;
  bool isNull(int column) const;

 private:
  [[noreturn]] void failed();
  QSqlDatabase& db_;
  sqlite3* handle_;
  struct TFinalize {
    void operator()(sqlite3_stmt* stmt) const;
  };
  std::unique_ptr<sqlite3_stmt, TFinalize> stmt_;
  TCancellable cancellable_;
};

}  // namespace strandix
