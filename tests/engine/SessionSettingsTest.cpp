// Settings every connection gets: the main connection and a cursor's own
// connection must agree, or a view's SELECT is planned unlike a count.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "platform/engine/Database.h"
#include "tests/engine/EngineFixture.h"

namespace strandix::testing {
namespace {

QString FirstValue(TDatabase& db, const QString& sql) {
  auto cursor = db.OpenCursor(sql);
  QVector<QVariant> row;
  EXPECT_TRUE(cursor->fetch(row)) << sql.toStdString();
  return row.isEmpty() ? QString() : row[0].toString();
}

TEST(SessionSettings, PostgresQueriesAreNotJitCompiled) {
  // Compiling a view's SELECT (no LIMIT, so a large estimated cost) cost
  // about 100 ms before the first row.
  STRANDIX_OPEN_ENGINE(Engine::PostgreSQL, db);
  EXPECT_EQ(FirstValue(*db, QStringLiteral("SELECT current_setting('jit')")), "off");
  QSqlQuery onMain(db->Connection());
  ASSERT_TRUE(onMain.exec(QStringLiteral("SELECT current_setting('jit')")) && onMain.next());
  EXPECT_EQ(onMain.value(0).toString(), "off");
}

TEST(SessionSettings, PostgresCursorConnectionIsReadyOnceConnected) {
  // The first screen of rows should not wait for a second login.
  STRANDIX_OPEN_ENGINE(Engine::PostgreSQL, db);
  const QString prefix = db->Connection().connectionName() + QStringLiteral("-cursor-");
  int ready = 0;
  for (const QString& name : QSqlDatabase::connectionNames())
    if (name.startsWith(prefix) && QSqlDatabase::database(name, false).isOpen()) ++ready;
  EXPECT_EQ(ready, 1);
  EXPECT_EQ(FirstValue(*db, QStringLiteral("SELECT 7")), "7");
}

TEST(SessionSettings, MariaDbPlansWideJoinsWithAShallowSearch) {
  STRANDIX_OPEN_ENGINE(Engine::MariaDB, db);
  EXPECT_EQ(FirstValue(*db, QStringLiteral("SELECT @@SESSION.optimizer_search_depth")), "0");
  QSqlQuery onMain(db->Connection());
  ASSERT_TRUE(onMain.exec(QStringLiteral("SELECT @@SESSION.optimizer_search_depth")) &&
              onMain.next());
  EXPECT_EQ(onMain.value(0).toString(), "0");
}

}  // namespace
}  // namespace strandix::testing
