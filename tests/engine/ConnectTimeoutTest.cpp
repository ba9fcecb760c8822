// A server that accepts the connection and never answers: connecting gives
// up after the alias's CONNECT TIMEOUT with an error that names the alias
// and what it waited for, instead of waiting as long as the server lives.
// The PostgreSQL and MariaDB clients give up by themselves; Firebird's is
// given up on by the wait around it.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "platform/engine/Database.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/Session.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/common/SilentServer.h"
#include "tests/engine/EngineFixture.h"

namespace strandix::testing {
namespace {

class ConnectTimeoutTest : public ::testing::Test {
 protected:
  void TearDown() override {
    qunsetenv("STRANDIX_ALIASES");
    Session().ReloadAliases();
  }
  void writeAliases(const QString& text) {
    QFile f(dir_.filePath("aliases.conf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    qputenv("STRANDIX_ALIASES", f.fileName().toUtf8());
    Session().ReloadAliases();
  }
  QTemporaryDir dir_;
  TScriptedDialogsScope dialogs_;
};

TEST_F(ConnectTimeoutTest, SilentServerTimesOutNamingAliasAndWait) {
  TSilentServer silent;
  ASSERT_GT(silent.port(), 0);
  const std::pair<const char*, QString> kServers[] = {
      {"POSTGRESQL", QStringLiteral("127.0.0.1:%1")},
      {"MYSQL", QStringLiteral("127.0.0.1:%1")},
      {"INTRBASE", QStringLiteral("127.0.0.1/%1:/x.fdb")},
      {"ODBC", QStringLiteral("127.0.0.1:%1")},
  };
  int tried = 0;
  for (const auto& [driver, server] : kServers) {
    SCOPED_TRACE(driver);
    // Through ODBC: PostgreSQL's driver, when the run registered it.
    const QString odbc = OdbcDriverOfTests("PG");
    if (QLatin1String(driver) == QLatin1String("ODBC") && odbc.isEmpty()) {
      if (RunningUnderCI()) ADD_FAILURE() << "the ODBC drivers are not registered";
      continue;
    }
    writeAliases(
        QStringLiteral("[SILENT]\nTYPE=%1\nSERVER NAME=%2\nDATABASE NAME=x\n"
                       "USER NAME=u\nPASSWORD=p\nCONNECT TIMEOUT=2\n")
            .arg(driver, server.arg(silent.port())) +
        (QLatin1String(driver) == QLatin1String("ODBC") ? "DRIVER=" + odbc + "\n" : QString()));
    ++tried;
    TDatabase db;
    db.SetAliasName("SILENT");
    QElapsedTimer clock;
    clock.start();
    try {
      db.Open();
      ADD_FAILURE() << "a server that never answers was taken as connected";
    } catch (const EDBEngineError& e) {
      EXPECT_TRUE(e.Message().contains("alias 'SILENT'")) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(
          QStringLiteral("no answer from the server at 127.0.0.1:%1 within 2 s")
              .arg(silent.port())))
          << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains("CONNECT TIMEOUT")) << e.Message().toStdString();
    }
    // Only a hang fails this: the bound is many times the timeout.
    EXPECT_LT(clock.elapsed(), 60000);
    EXPECT_FALSE(db.Connected());
  }
  EXPECT_GE(silent.accepted(), tried) << "the clients reached the silent server";
}

TEST_F(ConnectTimeoutTest, AliasWithUnusableTimeoutIsLeftOut) {
  for (const char* value : {"0", "-3", "ten", "1.5", "3601"}) {
    SCOPED_TRACE(value);
    writeAliases(QStringLiteral("[SLOW]\nTYPE=POSTGRESQL\nSERVER NAME=127.0.0.1:5432\n"
                                "DATABASE NAME=x\nUSER NAME=u\nCONNECT TIMEOUT=%1\n")
                     .arg(value));
    EXPECT_FALSE(Session().IsAlias("SLOW"));
    const QString warnings = Session().AliasFileWarnings().join("\n");
    EXPECT_TRUE(warnings.contains("'CONNECT TIMEOUT' takes a whole number of seconds"))
        << warnings.toStdString();
  }
  writeAliases("[QUICK]\nTYPE=STANDARD\nPATH=/tmp/x.sqlite\nCONNECT TIMEOUT=5\n");
  TParams params;
  Session().GetAliasParams("QUICK", params);
  EXPECT_EQ(params.value("CONNECT TIMEOUT"), "5") << "every engine takes the parameter";
}

}  // namespace
}  // namespace strandix::testing
