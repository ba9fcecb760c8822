// A password never shows in an error, and an error is never garbled for
// holding the password's letters: a server's text comes through whole. On
// each engine, for the database's own connection, the login prompt and the
// connections the cursors open for themselves.
#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/Database.h"
#include "platform/engine/EngineErrors.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/engine/EngineFixture.h"

namespace strandix::testing {
namespace {

class PasswordInMessages : public ::testing::TestWithParam<Engine> {};

QString Quoted(Engine e, const QString& name) {
  return e == Engine::MariaDB ? '`' + name + '`' : '"' + name + '"';
}

struct TRaised {
  QString message, serverText;
};

TRaised ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const EDBEngineError& e) {
    return {e.Message(), e.ServerText()};
  }
  return {};
}

// Servers repeat the names of missing tables and databases; a name holding
// the password stays whole.
TEST_P(PasswordInMessages, ServerTextHoldingThePasswordComesThroughWhole) {
  const Engine e = GetParam();
  STRANDIX_OPEN_ENGINE(e, db);
  // SQLite and embedded Firebird take no password; one set anyway must not
  // change their messages either.
  QString secret = db->Params().value("PASSWORD");
  if (secret.isEmpty()) {
    secret = "probe";
    db->Close();
    db->Params().setValue("PASSWORD", secret);
    db->Open();
  }
  const QString name = secret + "_archive";

  struct Case {
    const char* what;
    std::function<void()> call;
  };
  QList<Case> cases = {
      {"a cursor on a missing table",
       [&] {
         QVector<QVariant> row;
         db->OpenCursor("SELECT * FROM " + Quoted(e, name))->fetch(row);
       }},
      {"a statement on a missing table", [&] { db->ExecSQL("DELETE FROM " + Quoted(e, name)); }},
  };
  if (e != Engine::SQLite)  // SQLite creates a missing file
    cases.append({"a missing database", [&] {
                    TDatabase other;
                    other.SetDriverName(DriverNameOf(e));
                    other.Params() = db->Params();
                    if (e == Engine::Firebird)
                      other.Params().setValue("SERVER NAME", dbDir.filePath(name + ".fdb"));
                    else
                      other.Params().setValue("DATABASE NAME", name);
                    other.SetLoginPrompt(false);
                    other.Open();
                  }});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TRaised error = ErrorOf(c.call);
    EXPECT_TRUE(error.message.contains(name)) << error.message.toStdString();
    EXPECT_TRUE(error.serverText.contains(name)) << error.serverText.toStdString();
    EXPECT_FALSE(error.message.contains("**")) << error.message.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, PasswordInMessages,
                         ::testing::Values(Engine::SQLite, Engine::PostgreSQL, Engine::MariaDB,
                                           Engine::Firebird),
                         [](const auto& info) { return std::string(EngineName(info.param)); });

// A wrong password, refused where it is first given, at the login prompt, or
// by the connection a cursor opens for itself: the server's refusal comes
// through whole, and a password long enough to tell is nowhere in it.
class RefusedPassword : public ::testing::TestWithParam<Engine> {};

TEST_P(RefusedPassword, IsNeitherRepeatedNorGarbled) {
  const Engine e = GetParam();
  STRANDIX_OPEN_ENGINE(e, server);
  const QString refusal =
      e == Engine::PostgreSQL
          ? QStringLiteral("password authentication failed for user \"%1\"").arg(serverFacts.user)
          : QStringLiteral("Access denied for user '%1'@").arg(serverFacts.user);
  enum class Where { Connecting, LoginPrompt, CursorConnection };
  const struct {
    Where where;
    QString password;
  } cases[] = {
      {Where::Connecting, "e"},
      {Where::Connecting, serverFacts.user.left(5)},  // a piece of the refusal itself
      {Where::Connecting, "Wr0ng 'pass' \\ =x;"},
      {Where::Connecting, QStringLiteral("wörd-über-€")},
      {Where::LoginPrompt, "s"},
      {Where::LoginPrompt, "Wr0ng 'pass' \\ =x;"},
      {Where::CursorConnection, "e"},
      {Where::CursorConnection, "Wr0ng 'pass' \\ =x;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.where) << " " << c.password.toStdString());
    TScriptedDialogsScope scope;
    TDatabase db;
    db.SetDatabaseName("refused-password");
    db.SetDriverName(DriverNameOf(e));
    db.Params() = server->Params();
    std::unique_ptr<TCursor> first;
    TRaised error;
    switch (c.where) {
      case Where::Connecting:
        db.Params().setValue("PASSWORD", c.password);
        error = ErrorOf([&] { db.Open(); });
        break;
      case Where::LoginPrompt:
        db.Params().remove("PASSWORD");
        scope.dialogs.answerLogin(serverFacts.user, c.password);
        error = ErrorOf([&] { db.Open(); });
        EXPECT_EQ(scope.dialogs.asked().size(), 1);
        break;
      case Where::CursorConnection:
        // The password changes on the server between the log-in and the
        // cursor: here the connection is told another one.
        db.Open();
        first = db.OpenCursor("SELECT 1");  // takes the streaming connection prepared at log-in
        db.Connection().setPassword(c.password);
        error = ErrorOf([&] { db.OpenCursor("SELECT 2"); });
        break;
    }
    EXPECT_TRUE(error.message.contains("database 'refused-password'"))
        << error.message.toStdString();
    EXPECT_TRUE(error.message.contains(refusal)) << error.message.toStdString();
    EXPECT_TRUE(error.serverText.contains(refusal)) << error.serverText.toStdString();
    EXPECT_FALSE(error.message.contains("**")) << error.message.toStdString();
    if (c.password.size() > 8) {
      EXPECT_FALSE(error.message.contains(c.password)) << error.message.toStdString();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, RefusedPassword,
                         ::testing::Values(Engine::PostgreSQL, Engine::MariaDB),
                         [](const auto& info) { return std::string(EngineName(info.param)); });

}  // namespace
}  // namespace strandix::testing
