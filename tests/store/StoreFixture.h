// A fresh store file per test, in a temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/store/Registry.h"

namespace strandix::testing {

class StoreTest : public ::testing::Test {
 protected:
  QString file() const { return dir_.filePath(QStringLiteral("registry.sqlite")); }

  QStringList keyNames(TRegistry& reg) {
    QStringList names;
    reg.GetKeyNames(names);
    return names;
  }

  // Runs SQL on the store file through a connection of its own, as another
  // program would.
  void execOnFile(const QString& sql) {
    {
      QSqlDatabase db =
          QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("side"));
      db.setDatabaseName(file());
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("side"));
  }

 private:
  QTemporaryDir dir_;
};

}  // namespace strandix::testing
