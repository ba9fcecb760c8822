// How each driver row turns alias parameters into a Qt connection: the
// SERVER NAME forms of Firebird (embedded path, host:path, host/port:path)
// and of the servers (host[:port]).
#include <gtest/gtest.h>

#include <QSqlDatabase>

#include "platform/engine/Drivers.h"
#include "platform/engine/Params.h"

namespace strandix {
namespace {

// Expected connection settings for one driver row and SERVER NAME; port -1 is QSqlDatabase's value
// for "no port set", and an empty host means an embedded Firebird path.
struct ConfigureCase {
  const char* driver;
  QString serverName;
  QString host;
  int port;
  QString database;
};

TEST(Drivers, ServerNameBecomesHostPortAndDatabase) {
  // Firebird takes its database from SERVER NAME and ignores DATABASE NAME ("sales"), while the
  // servers take it from DATABASE NAME.
  const QList<ConfigureCase> cases = {
      {"INTRBASE", "/var/db/sales.fdb", "", -1, "/var/db/sales.fdb"},
      {"INTRBASE", "fbhost:/var/db/sales.fdb", "fbhost", -1, "/var/db/sales.fdb"},
      {"INTRBASE", "fbhost/3051:/var/db/sales.fdb", "fbhost", 3051, "/var/db/sales.fdb"},
      {"POSTGRESQL", "127.0.0.1:55432", "127.0.0.1", 55432, "sales"},
      {"MYSQL", "dbhost", "dbhost", -1, "sales"},
  };
  int n = 0;
  for (const ConfigureCase& c : cases) {
    SCOPED_TRACE(c.serverName.toStdString());
    const TDriverInfo* driver = FindDriver(c.driver);
    ASSERT_NE(driver, nullptr);
    // Each case uses a new connection name, so addDatabase never replaces a connection from an
    // earlier case.
    const QString name = QStringLiteral("drivers-test-%1").arg(++n);
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(driver->qtDriver, name);
      TParams params;
      params.setValue("SERVER NAME", c.serverName);
      params.setValue("DATABASE NAME", "sales");
      driver->configure(db, params);
      EXPECT_EQ(db.hostName(), c.host);
      EXPECT_EQ(db.port(), c.port);
      EXPECT_EQ(db.databaseName(), c.database);
      if (driver->qtDriver == "QIBASE") {
        // Only QIBASE connections are checked for the UTF8 character-set option.
        EXPECT_EQ(db.connectOptions(), "ISC_DPB_LC_CTYPE=UTF8");
      }
    }
    QSqlDatabase::removeDatabase(name);
  }
}

TEST(Drivers, TableRowsByNameWithoutCase) {
  // The table order is part of the contract, with STANDARD first.
  EXPECT_EQ(DriverNames(), QStringList({"STANDARD", "INTRBASE", "POSTGRESQL", "MYSQL", "ODBC"}));
  ASSERT_NE(FindDriver("postgresql"), nullptr);
  EXPECT_EQ(FindDriver("postgresql")->qtDriver, "QPSQL");
  // STANDARD, the SQLite row, is the only one of these checked as not SQL-based.
  EXPECT_FALSE(FindDriver("standard")->sqlBased);
  EXPECT_TRUE(FindDriver("INTRBASE")->sqlBased);
  EXPECT_EQ(FindDriver("PARADOX"), nullptr);
  for (const QString& name : DriverNames()) {
    const TDriverInfo* d = FindDriver(name);
    // Every row must supply all three functions, since the engine calls them without checking for
    // null.
    EXPECT_TRUE(d->makeCatalogueReader && d->configure && d->openCursor) << name.toStdString();
  }
}

TEST(Params, NamesWithoutCaseInInsertionOrder) {
  TParams p;
  p.setValue("SERVER NAME", "a");
  p.setValue("USER NAME", "u");
  // The same name in another case replaces the value: the count stays 2 and the item keeps its
  // first spelling and position.
  p.setValue("server name", "b");
  EXPECT_EQ(p.count(), 2);
  EXPECT_EQ(p.value("Server Name"), "b");
  EXPECT_EQ(p.items().first().first, "SERVER NAME");
  p.remove("user name");
  EXPECT_FALSE(p.contains("USER NAME"));
  // A removed or unknown name reads as an empty string, not as an error.
  EXPECT_EQ(p.value("USER NAME"), "");
}

}  // namespace
}  // namespace strandix
