// A cursor stays readable while other statements run on the same database
// (an edit while a view still streams its rows).
#include <gtest/gtest.h>

#include "tests/engine/EngineFixture.h"

namespace strandix::testing {
namespace {

class InterleavingTest : public ::testing::TestWithParam<Engine> {};

TEST_P(InterleavingTest, AStatementBetweenFetchesLeavesTheCursorWhole) {
  const Engine e = GetParam();
  STRANDIX_OPEN_ENGINE(e, db);
  // Removes any ec_inter an earlier interrupted run may have left, so that the CREATE below starts
  // from an empty table.
  ExecAll(*db, {"DROP TABLE ec_inter"}, true);
  ExecAll(*db, {"CREATE TABLE ec_inter (id INTEGER NOT NULL PRIMARY KEY, v INTEGER)"});
  // The 300 inserts go in one transaction and are committed before any cursor opens, so the cursor
  // reads committed rows only.
  ASSERT_TRUE(db->Connection().transaction());
  for (int i = 1; i <= 300; ++i)
    db->ExecSQL(QStringLiteral("INSERT INTO ec_inter VALUES (%1, 0)").arg(i));
  ASSERT_TRUE(db->Connection().commit());
  // ORDER BY id makes the id of the last row fetched equal the row count, 300, which the loop
  // below checks.
  auto cursor = db->OpenCursor("SELECT id FROM ec_inter ORDER BY id");
  QVector<QVariant> row;
  // After ten fetches, 290 rows are still unread while the other statements run.
  for (int i = 1; i <= 10; ++i) ASSERT_TRUE(cursor->fetch(row));
  // ExecSQL returns the affected row count; id is the primary key, so exactly one row matches.
  EXPECT_EQ(db->ExecSQL("UPDATE ec_inter SET v = 1 WHERE id = 1"), 1);
  // A second cursor is opened while the first is still mid-stream.
  auto other = db->OpenCursor("SELECT COUNT(*) FROM ec_inter");
  ASSERT_TRUE(other->fetch(row));
  EXPECT_EQ(row[0].toInt(), 300);
  // The second cursor is closed before the first resumes.
  other.reset();
  // Starting at 10 means that if the first cursor yields nothing more, the check below sees 10
  // rather than 300.
  int last = 10;
  while (cursor->fetch(row)) last = row[0].toInt();
  EXPECT_EQ(last, 300) << "the first cursor still hands over its remaining rows";
  // The count includes the first ten fetches: 10 + 290 = 300.
  EXPECT_EQ(cursor->rowsFetched(), 300);
  // The cursor is released before the table it reads is dropped.
  cursor.reset();
  ExecAll(*db, {"DROP TABLE ec_inter"}, true);
}

// Runs the test once per engine, named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, InterleavingTest,
                         ::testing::Values(Engine::SQLite, Engine::PostgreSQL, Engine::MariaDB,
                                           Engine::Firebird),
                         [](const auto& info) { return std::string(EngineName(info.param)); });

}  // namespace
}  // namespace strandix::testing
