// What each engine says when a statement names a table or column that does
// not exist is told apart from its other errors.
#include <gtest/gtest.h>

#include "platform/engine/EngineErrors.h"
#include "platform/engine/MissingObjects.h"
#include "tests/engine/EngineFixture.h"

namespace strandix::testing {
namespace {

class MissingObjectsTest : public ::testing::TestWithParam<Engine> {};

TEST_P(MissingObjectsTest, AGoneTableOrColumnIsToldApartFromOtherErrors) {
  const Engine e = GetParam();
  STRANDIX_OPEN_ENGINE(e, db);
  // Clears a table left by an interrupted run before creating it fresh.
  ExecAll(*db, {"DROP TABLE em_known"}, true);
  ExecAll(*db, {"CREATE TABLE em_known (id INTEGER NOT NULL, label VARCHAR(10))"});
  // MariaDB quotes identifiers with backticks; the other engines use double quotes.
  const QChar q = e == Engine::MariaDB ? QChar('`') : QChar('"');
  // Quoted names keep their case, so each name is put in the case EngineCase gives for the engine.
  const auto quoted = [&](const QString& name) { return q + EngineCase(e, name) + q; };
  // Each statement is paired with whether its error should count as naming a missing object. The
  // last two fail on an unfinished WHERE and an ORDER BY position past the single column.
  const struct {
    QString sql;
    bool missing;
  } cases[] = {
      {"SELECT id FROM em_nowhere", true},
      {"SELECT t1.id FROM " + quoted("em_nowhere") + " t1", true},
      {"SELECT t1.gone FROM em_known t1", true},
      {"SELECT t1." + quoted("gone") + " FROM em_known t1", true},
      {"SELECT id FROM em_known WHERE", false},
      {"SELECT id FROM em_known ORDER BY 7", false},
  };
  // Every statement must fail; one that opens is recorded as a failure and the loop goes on.
  for (const auto& c : cases) {
    try {
      db->OpenCursor(c.sql);
      ADD_FAILURE() << "no error for " << c.sql.toStdString();
    } catch (const EDBEngineError& error) {
      // The classification uses only the server's own error text.
      EXPECT_EQ(NamesAMissingTableOrColumn(error.ServerText()), c.missing)
          << c.sql.toStdString() << "\n  " << error.ServerText().toStdString();
    }
  }
  ExecAll(*db, {"DROP TABLE em_known"}, true);
}

// Runs the test once per engine, named by EngineName.
INSTANTIATE_TEST_SUITE_P(Engines, MissingObjectsTest,
                         ::testing::Values(Engine::SQLite, Engine::PostgreSQL, Engine::MariaDB,
                                           Engine::Firebird),
                         [](const auto& info) { return std::string(EngineName(info.param)); });

}  // namespace
}  // namespace strandix::testing
