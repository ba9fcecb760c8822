// The demo schema read on every engine gives the same model (names aside:
// PostgreSQL folds them to lower case, Firebird to upper), and each engine's
// model survives the cache unchanged.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "StructureTestSupport.h"
#include "components/model/TextHelpers.h"
#include "tests/common/TestConnection.h"
#include "tests/common/TestEngines.h"
#include "tools/demo-db/DemoDatabase.h"

using namespace strandix;
using namespace strandix::testing;

namespace {

// Databases of their own, so that no other test's tables take part.
const QString kOwnDatabase = QStringLiteral("strandix_structure");

// Folding the demo table names with UpperAscii gives one list, used for the SQLite, PostgreSQL,
// MariaDB and Firebird reads alike.
QStringList DemoTablesUpper() {
  QStringList names;
  for (const QString& n : DemoTableNames()) names << UpperAscii(n);
  return names;
}

void LoadDemo(const TDemoTarget& target) {
  // The connection name is taken per driver, and the inner scope ends the QSqlDatabase copy before
  // removeDatabase runs.
  const QString name = "demo-load-" + target.driverName;
  {
    QSqlDatabase db = OpenDemoConnection(target, name);
    // IfMissing lets repeated runs against the same server or file reuse a demo schema that is
    // already there.
    LoadDemoDatabase(db, target.driverName, TDemoLoadMode::IfMissing);
    db.close();
  }
  QSqlDatabase::removeDatabase(name);
}

// Reads the structure through an alias, then again from the cache.
QString ReadThroughAlias(TPrivateFiles& files, const QString& alias, const QString& type,
                         const QStringList& params) {
  // The first component, connected through the alias, must read from the database with at least
  // one catalogue query. A second component, made after the first is destroyed, must load from the
  // cache and give the same ModelText. The text returned is the first read's family text, and the
  // engine tests compare it.
  files.addAlias(alias, type, params);
  QString model, fromDatabase;
  {
    TDBStruct s;
    s.SetLoginPrompt(false);
    s.SetAliasName(alias);
    // Loading happens during SetConnected(true), which is why the load source can be checked right
    // after it.
    s.SetConnected(true);
    EXPECT_EQ(s.LastLoadSource(), TStructureSource::Database) << alias.toStdString();
    EXPECT_GT(s.LastCatalogueQueries(), 0);
    model = StructureFamilies(s.Tables(), DemoTablesUpper());
    fromDatabase = ModelText(s.Tables());
  }
  TDBStruct s;
  s.SetLoginPrompt(false);
  s.SetAliasName(alias);
  s.SetConnected(true);
  EXPECT_EQ(s.LastLoadSource(), TStructureSource::Cache) << alias.toStdString();
  EXPECT_EQ(ModelText(s.Tables()), fromDatabase) << alias.toStdString();
  return model;
}

QString SqliteModel(TPrivateFiles& files) {
  TDemoTarget t;
  t.driverName = "STANDARD";
  t.path = files.dir() + "/demo.sqlite";
  LoadDemo(t);
  // The SQLite demo is the reference that every other engine's model must equal; here it is read
  // through its own alias, LITE.
  return ReadThroughAlias(files, "LITE", "STANDARD", {"PATH=" + t.path});
}

class Engines : public ::testing::Test {
 protected:
  TPrivateFiles files;
  TRecordingDialogs dialogs;
};

}  // namespace

TEST_F(Engines, SqliteDemoSchemaHasKeysAndReferences) {
  const QString model = SqliteModel(files);
  EXPECT_EQ(model.count("TABLE "), DemoTableNames().size());
  EXPECT_TRUE(model.contains(" MASTER ")) << model.toStdString();
  EXPECT_TRUE(model.contains("pk=1")) << model.toStdString();
  EXPECT_TRUE(model.contains("link=1")) << model.toStdString();
}

TEST_F(Engines, PostgreSqlGivesTheSameModel) {
  STRANDIX_REQUIRE_ENGINE(TestEngine::PostgreSQL, pg);
  // The fields are: driver, file path, host, port, database, user, password. A server engine
  // leaves the path empty.
  TDemoTarget t{"POSTGRESQL", {}, pg.host, pg.port, kOwnDatabase, pg.user, pg.password};
  LoadDemo(t);
  const QString model = ReadThroughAlias(
      files, "PG", "POSTGRESQL",
      {QStringLiteral("SERVER NAME=%1:%2").arg(pg.host).arg(pg.port),
       "DATABASE NAME=" + kOwnDatabase, "USER NAME=" + pg.user, "PASSWORD=" + pg.password});
  EXPECT_EQ(model, SqliteModel(files));
}

TEST_F(Engines, MariaDbGivesTheSameModel) {
  STRANDIX_REQUIRE_ENGINE(TestEngine::MariaDB, my);
  {
    QSqlDatabase db = AddTestConnection("QMYSQL", my, "structure-create");
    ASSERT_TRUE(db.open());
    // The database is created before LoadDemo connects to it, and IF NOT EXISTS lets a rerun pass.
    db.exec("CREATE DATABASE IF NOT EXISTS " + kOwnDatabase + " CHARACTER SET utf8mb4");
    db.close();
  }
  QSqlDatabase::removeDatabase("structure-create");
  TDemoTarget t{"MYSQL", {}, my.host, my.port, kOwnDatabase, my.user, my.password};
  LoadDemo(t);
  const QString model = ReadThroughAlias(
      files, "MY", "MYSQL",
      {QStringLiteral("SERVER NAME=%1:%2").arg(my.host).arg(my.port),
       "DATABASE NAME=" + kOwnDatabase, "USER NAME=" + my.user, "PASSWORD=" + my.password});
  EXPECT_EQ(model, SqliteModel(files));
}

TEST_F(Engines, FirebirdGivesTheSameModel) {
  STRANDIX_REQUIRE_ENGINE(TestEngine::Firebird, fb);
  // A database file of our own beside the shared one.
  const QString path = QFileInfo(fb.database).absolutePath() + "/strandix_structure.fdb";
  // The file is created only on the first run; later runs reuse it, and the demo load skips a
  // schema that is already there.
  if (!QFile::exists(path)) {
    ASSERT_NO_FATAL_FAILURE(CreateFirebirdFile(path));
  }
  TDemoTarget t{"INTRBASE", path, {}, 0, {}, fb.user, fb.password};
  LoadDemo(t);
  const QString model =
      ReadThroughAlias(files, "FB", "INTRBASE", {"SERVER NAME=" + path, "USER NAME=" + fb.user});
  EXPECT_EQ(model, SqliteModel(files));
}
