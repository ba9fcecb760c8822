// Connections to the four test engines for the engine tests: SQLite in a
// temporary folder, the others from tests/common/TestEngines.h.
#pragma once

#include <QTemporaryDir>
#include <memory>

#include "platform/engine/Database.h"
#include "tests/common/QStringPrinting.h"
#include "tests/common/TestEngines.h"

namespace strandix::testing {

enum class Engine { SQLite, PostgreSQL, MariaDB, Firebird };

const char* EngineName(Engine e);
const char* DriverNameOf(Engine e);

// Parameters of a TDatabase reaching the engine (SQLite: a file in dir).
TParams EngineParams(Engine e, const TTestEngineFacts& facts, const QString& sqliteDir);

// The server engines' facts; SQLite needs none.
inline bool EngineAvailable(Engine e, TTestEngineFacts& facts) {
  if (e == Engine::SQLite) return true;
  const TestEngine te = e == Engine::PostgreSQL ? TestEngine::PostgreSQL
                        : e == Engine::MariaDB  ? TestEngine::MariaDB
                                                : TestEngine::Firebird;
  facts = EngineFacts(te);
  return !facts.database.isEmpty();
}

// Names as the engine stores unquoted identifiers (Firebird: upper case).
QString EngineCase(Engine e, const QString& name);

// Runs each statement; failures are ignored when tolerant (drops of tables
// that may not exist).
void ExecAll(TDatabase& db, const QStringList& statements, bool tolerant = false);

// One field's catalogue facts as a line, so whole field lists compare at once.
inline QString FieldFacts(const QString& name, int code, bool required, int width) {
  return QStringLiteral("%1:%2:%3:%4").arg(name).arg(code).arg(required ? "req" : "opt").arg(width);
}

}  // namespace strandix::testing

// Opens `db` (a std::unique_ptr<TDatabase>) on engine e, or skips the test
// (fails under CI=true) when the engine is not started.
#define STRANDIX_OPEN_ENGINE(e, db)                                                   \
  ::strandix::testing::TTestEngineFacts db##Facts;                                    \
  if (!::strandix::testing::EngineAvailable(e, db##Facts)) {                          \
    if (::strandix::testing::RunningUnderCI())                                        \
      FAIL() << ::strandix::testing::EngineName(e) << " test engine not started";     \
    GTEST_SKIP() << ::strandix::testing::EngineName(e) << " test engine not started"; \
  }                                                                                   \
  QTemporaryDir db##Dir;                                                              \
  auto db = std::make_unique<::strandix::TDatabase>();                                \
  db->SetDriverName(::strandix::testing::DriverNameOf(e));                            \
  db->Params() = ::strandix::testing::EngineParams(e, db##Facts, db##Dir.path());     \
  db->Open();
