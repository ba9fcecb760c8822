// Cancel while a connection is being made to a server that never answers.
// No client library can stop its own connect, so Cancel leaves the attempt
// to finish on its thread: the caller gets control back at once, the same
// database connects elsewhere next, the left attempt removes its connection
// when its blocked call returns, and a process may end while one is still
// blocked. Bounds are many times what a cancel takes: they catch a hang,
// they do not time anything.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QThread>
#include <memory>

#include "platform/engine/Database.h"
#include "platform/seam/Dialogs.h"
#include "tests/common/ScriptedBusy.h"
#include "tests/common/SilentServer.h"
#include "tests/engine/EngineFixture.h"

namespace strandix::testing {
namespace {

struct TSilentCase {
  const char* name;
  Engine engine;
  QString serverName;  // %1: the silent server's port
};

void PrintTo(const TSilentCase& c, std::ostream* os) { *os << c.name; }

const TSilentCase kCases[] = {
    {"PostgreSql", Engine::PostgreSQL, QStringLiteral("127.0.0.1:%1")},
    {"MariaDb", Engine::MariaDB, QStringLiteral("127.0.0.1:%1")},
    {"Firebird", Engine::Firebird, QStringLiteral("127.0.0.1/%1:/x.fdb")},
};

// Waits, taking events, until the connections are those of before.
bool ConnectionsBack(const QStringList& before, int boundMs) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < boundMs) {
    QCoreApplication::processEvents();
    QStringList now = QSqlDatabase::connectionNames();
    now.sort();
    if (now == before) return true;
    QThread::msleep(20);
  }
  return false;
}

class ConnectCancelTest : public ::testing::TestWithParam<TSilentCase> {};

TEST_P(ConnectCancelTest, CancelLeavesTheConnectAndTheDatabaseConnectsElsewhere) {
  const TSilentCase& c = GetParam();
  TTestEngineFacts facts;
  if (!EngineAvailable(c.engine, facts)) {
    if (RunningUnderCI()) FAIL() << EngineName(c.engine) << " test engine not started";
    GTEST_SKIP() << EngineName(c.engine) << " test engine not started";
  }
  QStringList before = QSqlDatabase::connectionNames();
  before.sort();
  TScriptedBusyScope busy;
  TDatabase db;
  {
    auto silent = std::make_unique<TSilentServer>();
    ASSERT_GT(silent->port(), 0);
    db.SetDriverName(DriverNameOf(c.engine));
    db.Params().setValue("SERVER NAME", c.serverName.arg(silent->port()));
    db.Params().setValue("DATABASE NAME", "x");
    db.Params().setValue("USER NAME", "u");
    db.Params().setValue("PASSWORD", "p");
    // Far longer than the bound below: only Cancel can end the wait in time.
    db.Params().setValue("CONNECT TIMEOUT", "300");

    busy.busy.pressCancel();
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(db.Open(), EAbort);
    EXPECT_LT(clock.elapsed(), 20000) << "control came back only when the connect ended";
    EXPECT_EQ(busy.busy.cancelsPressed(), 1);
    ASSERT_FALSE(busy.busy.shown().isEmpty());
    EXPECT_EQ(busy.busy.shown().first(),
              "Connecting to the " + QString(DriverNameOf(c.engine)) + " database");
    EXPECT_FALSE(db.Connected());
    EXPECT_GE(silent->accepted(), 1) << "the client reached the silent server";

    // The attempt still waits on its own thread; the database goes on.
    QTemporaryDir dir;
    db.Params() = EngineParams(c.engine, facts, dir.path());
    db.Open();
    auto cursor =
        db.OpenCursor(c.engine == Engine::Firebird ? QStringLiteral("SELECT 1 FROM RDB$DATABASE")
                                                   : QStringLiteral("SELECT 1"));
    QVector<QVariant> row;
    ASSERT_TRUE(cursor->fetch(row));
    EXPECT_EQ(row.value(0).toInt(), 1);
    cursor.reset();
    db.Close();
  }  // the silent server goes: the left attempt's call returns

  EXPECT_TRUE(ConnectionsBack(before, 30000))
      << "left connection not removed: "
      << QSqlDatabase::connectionNames().join(", ").toStdString();
}

// The left attempt is still blocked when the program returns from main:
// the application object and Qt's statics go around it without a crash,
// a hang, or a thread destroyed while it runs.
TEST_P(ConnectCancelTest, ProgramEndsWhileTheLeftConnectIsBlocked) {
  const TSilentCase& c = GetParam();
  TSilentServer silent;
  ASSERT_GT(silent.port(), 0);
  QProcess program;
  program.start(STRANDIX_LEFT_CONNECT_EXIT,
                {DriverNameOf(c.engine), c.serverName.arg(silent.port())});
  ASSERT_TRUE(program.waitForFinished(60000)) << "the program did not end";
  const QString err = QString::fromLocal8Bit(program.readAllStandardError());
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err.toStdString();
  EXPECT_EQ(program.exitCode(), 0) << err.toStdString();
  EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardOutput()), "cancelled\n");
  EXPECT_FALSE(err.contains("QThread")) << err.toStdString();
  EXPECT_GE(silent.accepted(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ConnectCancelTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TSilentCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace strandix::testing
