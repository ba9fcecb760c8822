// The DEMO alias's database made on first use by the programs' demo maker:
// created from the schema beside the programs, said once, and on failure
// neither opened nor left half made.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/engine/Database.h"
#include "platform/engine/DemoMaker.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/InstalledFiles.h"
#include "platform/engine/Session.h"
#include "tests/common/ScriptedDialogs.h"
#include "tools/demo-db/DemoFirstUse.h"

namespace strandix::testing {
namespace {

// Each test points DEMO at a path two folders below a fresh directory and reloads the aliases so
// it is seen, then routes dialogs to a script and installs the demo maker; TearDown removes them,
// clears both variables and reloads the aliases again so later tests see the defaults.
class DemoFirstUseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    demoPath_ = dir_.filePath(QStringLiteral("not/yet/demo.sqlite"));
    qputenv("STRANDIX_DEMO_DB", demoPath_.toLocal8Bit());
    Session().ReloadAliases();
    SetDialogs(&dialogs_);
    InstallDemoMaker();
  }
  void TearDown() override {
    SetDemoMaker({});
    SetDialogs(nullptr);
    qunsetenv("STRANDIX_DATA_DIR");
    qunsetenv("STRANDIX_DEMO_DB");
    Session().ReloadAliases();
  }
  // Opening the DEMO alias is what makes the demo maker run when the file is missing.
  QStringList openDemoTables() {
    TDatabase db;
    db.SetAliasName(QStringLiteral("DEMO"));
    db.Open();
    return db.ReadTableNames();
  }

  QTemporaryDir dir_;
  QString demoPath_;
  ScriptedDialogs dialogs_;
};

// The first opening creates the file and says so once, naming both the database path and the
// schema used; the second opening finds the file and says nothing more.
TEST_F(DemoFirstUseTest, CreatesTheMissingDemoFromTheSchemaBesideTheProgramAndSaysSoOnce) {
  const QString schema = InstalledDataPath(QStringLiteral("demo/schema.sql"));
  ASSERT_TRUE(QFile::exists(schema)) << schema.toStdString();

  EXPECT_TRUE(openDemoTables().contains(QStringLiteral("ORDERS")));
  EXPECT_TRUE(QFile::exists(demoPath_));
  ASSERT_EQ(dialogs_.texts().size(), 1) << dialogs_.texts().join(QLatin1Char('\n')).toStdString();
  const QString said = dialogs_.texts().first();
  EXPECT_TRUE(said.contains(demoPath_)) << said.toStdString();
  EXPECT_TRUE(said.contains(schema)) << said.toStdString();

  EXPECT_TRUE(openDemoTables().contains(QStringLiteral("ITEMS")));
  EXPECT_EQ(dialogs_.texts().size(), 1) << "the second opening spoke again";
}

// With STRANDIX_DATA_DIR on an empty folder there is no schema: opening throws an error naming
// DEMO and the schema path that was looked for, and no dialog text is shown.
TEST_F(DemoFirstUseTest, WithoutItsSchemaTheDemoIsNeitherOpenedNorLeftBehind) {
  QTemporaryDir emptyData;
  qputenv("STRANDIX_DATA_DIR", emptyData.path().toLocal8Bit());
  try {
    openDemoTables();
    ADD_FAILURE() << "opened";
  } catch (const EDBEngineError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("DEMO"))) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(emptyData.filePath(QStringLiteral("demo/schema.sql"))))
        << e.Message().toStdString();
  }
  // No half-made database file is left at the demo path.
  EXPECT_FALSE(QFile::exists(demoPath_));
  EXPECT_TRUE(dialogs_.texts().isEmpty()) << dialogs_.texts().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace strandix::testing
