// Open databases are found by DatabaseName without regard to case; a name
// is held by one database at a time.
#include <gtest/gtest.h>

#include "platform/engine/Database.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/Session.h"

namespace strandix::testing {
namespace {

TEST(Session, FindsDatabasesByNameWithoutCaseWhileTheyLive) {
  {
    TDatabase db;
    db.SetDatabaseName("SalesDb");
    EXPECT_EQ(Session().FindDatabase("SALESDB"), &db);
    TDatabase other;
    EXPECT_THROW(other.SetDatabaseName("salesdb"), EDatabaseError);
    db.SetDatabaseName("Renamed");
    EXPECT_EQ(Session().FindDatabase("salesdb"), nullptr);
    other.SetDatabaseName("SalesDb");
    EXPECT_EQ(Session().FindDatabase("salesdb"), &other);
  }
  EXPECT_EQ(Session().FindDatabase("salesdb"), nullptr);
  EXPECT_EQ(Session().FindDatabase("renamed"), nullptr);
  QStringList tables;
  EXPECT_THROW(Session().GetTableNames("renamed", tables), EDatabaseError);
}

TEST(Database, UnknownDriverIsAnErrorNamingIt) {
  TDatabase db;
  db.SetDriverName("PARADOX");
  try {
    db.Open();
    FAIL() << "opened";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains("PARADOX")) << e.Message().toStdString();
  }
}

}  // namespace
}  // namespace strandix::testing
