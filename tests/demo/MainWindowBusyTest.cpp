// The window while the database works: opening a table that another session
// has locked shows the busy indicator, and its Cancel gives the window back
// with no view half open; a server that never answers ends in an error
// naming the alias. The scripted indicator presses Cancel as a person
// would. Bounds catch a hang; they time nothing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "demo/MainWindow.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/Session.h"
#include "tests/common/ScriptedBusy.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/common/SilentServer.h"
#include "tests/common/TestConnection.h"
#include "tests/common/TestEngines.h"

namespace strandix {
namespace {

using testing::TestEngine;

// One engine to lock against. name labels the instantiated test. driver goes into the alias file.
// qtDriver opens the test's own connection. lock lists the SQL statements run in order on that
// connection.
struct TLockCase {
  const char* name;
  TestEngine engine;
  const char* driver;    // the alias's TYPE
  const char* qtDriver;  // for the test's own connection
  QStringList lock;      // holds the table from another session
};

// Lets gtest print a case as its name rather than as raw bytes.
void PrintTo(const TLockCase& c, std::ostream* os) { *os << c.name; }

class MainWindowBusy : public ::testing::Test {
 protected:
  // Both variables are cleared and the aliases reloaded, so later tests never see this test's
  // alias file or registry.
  void TearDown() override {
    qunsetenv("STRANDIX_ALIASES");
    qunsetenv("STRANDIX_REGISTRY");
    Session().ReloadAliases();
  }
  // Sets the alias file and the registry path, both in dir_, and then reloads. Every test calls it
  // before building TFMain.
  void writeAliases(const QString& content) {
    QFile f(dir_.filePath(QStringLiteral("aliases.conf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content.toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    qputenv("STRANDIX_ALIASES", f.fileName().toLocal8Bit());
    qputenv("STRANDIX_REGISTRY", dir_.filePath(QStringLiteral("registry.sqlite")).toLocal8Bit());
    Session().ReloadAliases();
  }
  static void choose(QComboBox* box, const QString& text) {
    // MatchFixedString compares without case. A table that is absent leaves the index at -1, and
    // the assert catches that.
    box->setCurrentIndex(box->findText(text, Qt::MatchFixedString));
    ASSERT_GE(box->currentIndex(), 0) << text.toStdString();
  }
  QTemporaryDir dir_;
  // These scopes live for the whole test, so answers and Cancel presses scripted on them reach the
  // window.
  TScriptedDialogsScope dialogs_;
  TScriptedBusyScope busy_;
};

class MainWindowLocked : public MainWindowBusy, public ::testing::WithParamInterface<TLockCase> {};

TEST_P(MainWindowLocked, CancelGivesTheWindowBack) {
  const TLockCase& c = GetParam();
  STRANDIX_REQUIRE_ENGINE(c.engine, facts);
  const QString connection = QStringLiteral("busy-locker");
  {
    // Drops and recreates both tables on the test's own connection. busy_free gets one row, which
    // the later RecordCount check expects. The connection stays registered under its name after db
    // leaves scope, so the lock can reach it.
    QSqlDatabase db = testing::AddTestConnection(c.qtDriver, facts, connection);
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    QSqlQuery q(db);
    for (const char* sql : {"DROP TABLE IF EXISTS busy_locked", "DROP TABLE IF EXISTS busy_free",
                            "CREATE TABLE busy_locked (id INTEGER NOT NULL PRIMARY KEY)",
                            "CREATE TABLE busy_free (id INTEGER NOT NULL PRIMARY KEY)",
                            "INSERT INTO busy_free (id) VALUES (1)"})
      ASSERT_TRUE(q.exec(sql)) << sql << ": " << q.lastError().text().toStdString();
  }
  // The arg calls are split because the port is a number: the first fills %1 and %2, the second
  // %3, and the third %4 to %6.
  writeAliases(QStringLiteral("[BUSY]\nTYPE=%1\nSERVER NAME=%2:%3\nDATABASE NAME=%4\n"
                              "USER NAME=%5\nPASSWORD=%6\n")
                   .arg(c.driver, facts.host)
                   .arg(facts.port)
                   .arg(facts.database, facts.user, facts.password));
  {
    TFMain w;
    w.ComboBox2->setCurrentIndex(w.ComboBox2->findText(QStringLiteral("BUSY")));
    w.ComboBox2Change();
    {
      // The lock is taken from the other session only after the window has connected. On
      // PostgreSQL, BEGIN keeps the transaction open so LOCK TABLE stays held. On MariaDB, LOCK
      // TABLES holds until that session unlocks or ends.
      QSqlQuery lock(QSqlDatabase::database(connection));
      for (const QString& sql : c.lock)
        ASSERT_TRUE(lock.exec(sql)) << lock.lastError().text().toStdString();
    }

    // Cancel is scripted before the table is chosen, so the indicator presses it as soon as it is
    // shown.
    busy_.busy.pressCancel();
    choose(w.ComboBox1, QStringLiteral("busy_locked"));
    QElapsedTimer clock;
    clock.start();
    // Cancelling reaches the caller as EAbort thrown from the change handler.
    EXPECT_THROW(w.ComboBox1Change(), EAbort);
    // 20 s only catches a window that waited for the lock; it times nothing.
    EXPECT_LT(clock.elapsed(), 20000) << "the window waited for the lock";
    EXPECT_EQ(busy_.busy.cancelsPressed(), 1);
    ASSERT_FALSE(busy_.busy.shown().isEmpty());
    EXPECT_TRUE(busy_.busy.shown().last().contains(QStringLiteral("busy_locked")))
        << busy_.busy.shown().last().toStdString();
    EXPECT_FALSE(w.Strandix1->Active()) << "no view is left half open";

    // Still locked: the window opens another table at once.
    choose(w.ComboBox1, QStringLiteral("busy_free"));
    w.ComboBox1Change();
    ASSERT_TRUE(w.Strandix1->Active());
    EXPECT_EQ(w.Strandix1->RecordCount(), 1);
    w.Strandix1->Close();
  }
  // Closing ends the other session and so releases its lock. The name is removed afterwards so a
  // later run can add it again.
  QSqlDatabase::database(connection).close();
  QSqlDatabase::removeDatabase(connection);
}

// The last argument names each instance after its case, for example
// Engines/MainWindowLocked.CancelGivesTheWindowBack/PostgreSQL.
INSTANTIATE_TEST_SUITE_P(
    Engines, MainWindowLocked,
    ::testing::Values(
        TLockCase{"PostgreSQL",
                  TestEngine::PostgreSQL,
                  "POSTGRESQL",
                  "QPSQL",
                  {"BEGIN", "LOCK TABLE busy_locked IN ACCESS EXCLUSIVE MODE"}},
        TLockCase{
            "MariaDB", TestEngine::MariaDB, "MYSQL", "QMYSQL", {"LOCK TABLES busy_locked WRITE"}}),
    [](const ::testing::TestParamInfo<TLockCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowBusy, SilentServerTimesOutAndTheWindowStaysUsable) {
  testing::TSilentServer silent;
  ASSERT_GT(silent.port(), 0);
  // CONNECT TIMEOUT=2 is the value the error is expected to report as "within 2 s".
  writeAliases(QStringLiteral("[SILENT]\nTYPE=POSTGRESQL\nSERVER NAME=127.0.0.1:%1\n"
                              "DATABASE NAME=x\nUSER NAME=u\nPASSWORD=p\nCONNECT TIMEOUT=2\n")
                   .arg(silent.port()));
  TFMain w;
  w.ComboBox2->setCurrentIndex(w.ComboBox2->findText(QStringLiteral("SILENT")));
  QElapsedTimer clock;
  clock.start();
  // A failed connection is expected as EDBEngineError. Any other exception escapes and fails the
  // test, and no exception at all is reported by ADD_FAILURE.
  try {
    w.ComboBox2Change();
    ADD_FAILURE() << "a silent server was taken as connected";
  } catch (const EDBEngineError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("alias 'SILENT'")))
        << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("within 2 s"))) << e.Message().toStdString();
  }
  // 60 s is far above the 2 s timeout and only bounds a hang.
  EXPECT_LT(clock.elapsed(), 60000);
  EXPECT_TRUE(busy_.busy.shown().contains(QStringLiteral("Connecting to alias 'SILENT'")))
      << busy_.busy.shown().join(" | ").toStdString();
  // With no connection made, the table box stays empty.
  EXPECT_EQ(w.ComboBox1->count(), 0);
}

}  // namespace
}  // namespace strandix
