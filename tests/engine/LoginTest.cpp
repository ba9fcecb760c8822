// The login prompt: an alias without a password connects once the person
// types it; the answer is kept for the session; a cancel aborts silently; a
// wrong password is reported without being repeated.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/engine/Database.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/Session.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/engine/EngineFixture.h"

namespace strandix::testing {
namespace {

// A server, reached by its own driver or through its ODBC driver.
struct TLoginCase {
  Engine engine;
  // When true, writeAlias gives the alias an ODBC type and the engine's ODBC driver instead of its
  // native driver name.
  bool odbc = false;
};

class LoginTest : public ::testing::TestWithParam<TLoginCase> {
 protected:
  // Unsets the variable and reloads, so that later tests no longer see the LOGINTEST alias, whose
  // file is removed with the temporary directory.
  void TearDown() override {
    qunsetenv("STRANDIX_ALIASES");
    Session().ReloadAliases();
  }
  // An alias file with one alias for the engine, holding no password
  // unless one is given, and private to its owner.
  void writeAlias(Engine e, const TTestEngineFacts& facts, const QString& password = {},
                  int port = 0) {
    QFile f(dir_.filePath("aliases.conf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // For ODBC, the value holds a newline, so it fills two lines of the file: TYPE=ODBC and then
    // DRIVER= with the registered driver.
    const QString type = GetParam().odbc
                             ? QStringLiteral("ODBC\nDRIVER=%1")
                                   .arg(OdbcDriverOfTests(e == Engine::PostgreSQL ? "PG" : "MY"))
                             : QString::fromLatin1(DriverNameOf(e));
    // The chained arg calls fill %1 and %2, then %3, then %4 and %5. A port of 0 takes the facts'
    // port; a port of 1 gives SERVER NAME=host:1.
    f.write(QStringLiteral("[LOGINTEST]\nTYPE=%1\nSERVER NAME=%2:%3\nDATABASE NAME=%4\n"
                           "USER NAME=%5\n")
                .arg(type, facts.host)
                .arg(port ? port : facts.port)
                .arg(facts.database, facts.user)
                .toUtf8());
    // With no password given, the file has no PASSWORD line, so Open has to ask for one unless the
    // prompt is off.
    if (!password.isEmpty()) f.write(("PASSWORD=" + password + "\n").toUtf8());
    f.close();
    // Owner read and write only: the private file the password-in-file test depends on.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Session reads its aliases from the file this variable names; the reload makes the new alias
    // visible to the next TDatabase.
    qputenv("STRANDIX_ALIASES", f.fileName().toUtf8());
    Session().ReloadAliases();
  }
  // Collects each prompt's offered value, which for a login prompt is the user name shown to the
  // person.
  QStringList askedUsers() const {
    QStringList users;
    for (const auto& a : scope_.dialogs.asked()) users << a.value;
    return users;
  }
  QTemporaryDir dir_;
  TScriptedDialogsScope scope_;
  // Refers into scope_, which is declared first and so is built first.
  ScriptedDialogs& dialogs_ = scope_.dialogs;
};

TEST_P(LoginTest, AskedPasswordConnectsAndIsKeptForTheSession) {
  const Engine e = GetParam().engine;
  // Both engines' ODBC cases are gated on the PG driver name. A missing driver skips the test
  // locally but fails it under CI.
  if (GetParam().odbc && OdbcDriverOfTests("PG").isEmpty()) {
    if (RunningUnderCI()) FAIL() << "the ODBC drivers are not registered (scripts/engines.sh)";
    GTEST_SKIP() << "the ODBC drivers are not registered";
  }
  // Besides checking that the server is reachable, the macro supplies serverFacts: the host, port,
  // database and login the alias is written from.
  STRANDIX_OPEN_ENGINE(e, server);  // the engine is there, reachable with the known password
  writeAlias(e, serverFacts);
  // Scripts a single answer for the next login prompt.
  dialogs_.answerLogin(serverFacts.user, serverFacts.password);
  TDatabase db;
  db.SetAliasName("LOGINTEST");
  db.Open();
  EXPECT_TRUE(db.Connected());
  // The prompt's text is the alias name.
  EXPECT_EQ(dialogs_.texts(), QStringList({"LOGINTEST"}));
  EXPECT_EQ(askedUsers(), QStringList({serverFacts.user})) << "the alias's user is offered";
  // The typed password is used to connect but is not stored in the database's parameters.
  EXPECT_FALSE(db.Params().contains("PASSWORD")) << "the password stays out of the parameters";
  auto cursor = db.OpenCursor("SELECT 1");
  QVector<QVariant> row;
  ASSERT_TRUE(cursor->fetch(row));
  cursor.reset();

  db.Close();
  // After Close, a second Open reuses the answer kept for the session, so asked() still holds one
  // prompt.
  db.Open();  // no second question in the same session
  EXPECT_TRUE(db.Connected());
  EXPECT_EQ(dialogs_.asked().size(), 1);
}

TEST_P(LoginTest, CancelAbortsSilently) {
  const Engine e = GetParam().engine;
  if (GetParam().odbc && OdbcDriverOfTests("PG").isEmpty()) {
    if (RunningUnderCI()) FAIL() << "the ODBC drivers are not registered (scripts/engines.sh)";
    GTEST_SKIP() << "the ODBC drivers are not registered";
  }
  STRANDIX_OPEN_ENGINE(e, server);
  writeAlias(e, serverFacts);
  // A scripted Cancel makes Open throw EAbort rather than an engine error, and leaves the database
  // closed.
  dialogs_.cancelLogin();
  TDatabase db;
  db.SetAliasName("LOGINTEST");
  EXPECT_THROW(db.Open(), EAbort);
  EXPECT_FALSE(db.Connected());
}

TEST_P(LoginTest, AWrongPasswordIsReportedWithoutIt) {
  const Engine e = GetParam().engine;
  if (GetParam().odbc && OdbcDriverOfTests("PG").isEmpty()) {
    if (RunningUnderCI()) FAIL() << "the ODBC drivers are not registered (scripts/engines.sh)";
    GTEST_SKIP() << "the ODBC drivers are not registered";
  }
  STRANDIX_OPEN_ENGINE(e, server);
  writeAlias(e, serverFacts);
  // The distinctive password is searched for in both the message and the server's text below.
  dialogs_.answerLogin(serverFacts.user, "Wrong-Pass-4711");
  TDatabase db;
  db.SetAliasName("LOGINTEST");
  try {
    db.Open();
    FAIL() << "connected with a wrong password";
  } catch (const EDBEngineError& error) {
    // The message names the alias, so a person can tell which connection failed.
    EXPECT_TRUE(error.Message().contains("LOGINTEST")) << error.Message().toStdString();
    EXPECT_FALSE(error.Message().contains("Wrong-Pass-4711"));
    EXPECT_FALSE(error.ServerText().contains("Wrong-Pass-4711"));
  }
  EXPECT_FALSE(db.Connected());
}

TEST_P(LoginTest, NoPromptWhenLoginPromptIsOff) {
  const Engine e = GetParam().engine;
  if (GetParam().odbc && OdbcDriverOfTests("PG").isEmpty()) {
    if (RunningUnderCI()) FAIL() << "the ODBC drivers are not registered (scripts/engines.sh)";
    GTEST_SKIP() << "the ODBC drivers are not registered";
  }
  STRANDIX_OPEN_ENGINE(e, server);
  writeAlias(e, serverFacts);
  TDatabase db;
  db.SetAliasName("LOGINTEST");
  // With the prompt off and no password in the alias, the server's rejection comes through as
  // EDBEngineError, and no dialog is shown.
  db.SetLoginPrompt(false);
  EXPECT_THROW(db.Open(), EDBEngineError);
  EXPECT_TRUE(dialogs_.asked().isEmpty());
}

TEST_P(LoginTest, APasswordInAPrivateAliasFileConnectsWithoutAsking) {
  const Engine e = GetParam().engine;
  if (GetParam().odbc && OdbcDriverOfTests("PG").isEmpty()) {
    if (RunningUnderCI()) FAIL() << "the ODBC drivers are not registered (scripts/engines.sh)";
    GTEST_SKIP() << "the ODBC drivers are not registered";
  }
  STRANDIX_OPEN_ENGINE(e, server);
  // The password goes into the file this time, so Open needs no prompt.
  writeAlias(e, serverFacts, serverFacts.password);
  TDatabase db;
  db.SetAliasName("LOGINTEST");
  db.Open();  // an unscripted prompt would raise
  EXPECT_TRUE(db.Connected());
}

TEST_P(LoginTest, AnUnreachableServerIsNotAPasswordQuestion) {
  const Engine e = GetParam().engine;
  if (GetParam().odbc && OdbcDriverOfTests("PG").isEmpty()) {
    if (RunningUnderCI()) FAIL() << "the ODBC drivers are not registered (scripts/engines.sh)";
    GTEST_SKIP() << "the ODBC drivers are not registered";
  }
  STRANDIX_OPEN_ENGINE(e, server);
  writeAlias(e, serverFacts, {}, 1);  // nothing listens on port 1
  TDatabase db;
  db.SetAliasName("LOGINTEST");
  try {
    db.Open();
    FAIL() << "connected to port 1";
  } catch (const EDBEngineError& error) {
    EXPECT_TRUE(error.Message().contains("LOGINTEST")) << error.Message().toStdString();
    // The server text carries the client library's reason for the failed connection.
    EXPECT_FALSE(error.ServerText().isEmpty());
  }
  // Although the alias holds no password, a server that cannot be reached leads to no login
  // prompt.
  EXPECT_TRUE(dialogs_.asked().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Servers, LoginTest,
    ::testing::Values(TLoginCase{Engine::PostgreSQL}, TLoginCase{Engine::MariaDB},
                      TLoginCase{Engine::PostgreSQL, true}, TLoginCase{Engine::MariaDB, true}),
    [](const auto& info) {
      // Adds "ThroughOdbc" for the ODBC cases, so the four instances get distinct names.
      return std::string(EngineName(info.param.engine)) + (info.param.odbc ? "ThroughOdbc" : "");
    });

}  // namespace
}  // namespace strandix::testing
