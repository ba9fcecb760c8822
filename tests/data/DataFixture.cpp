/*
 * Opens one database for the engine a test runs with and cleans up after it. SetUp builds driver
 * and connection parameters by engine: SQLite gets a file in the fixture's temporary folder, and
 * the servers get theirs from EngineFacts. The driver and parameters are kept so that OpenAnother
 * can open a second connection the same way. DropLater and TearDown share dropAtEnd_, so each
 * table a test registers is dropped again at the end.
 */
#include "tests/data/DataFixture.h"

#include "platform/engine/EngineErrors.h"

namespace strandix::testing {

const char* DataEngineName(DataEngine e) {
  switch (e) {
    case DataEngine::SQLite:
      return "SQLite";
    case DataEngine::PostgreSQL:
      return "PostgreSQL";
    case DataEngine::MariaDB:
      return "MariaDB";
    case DataEngine::Firebird:
      return "Firebird";
  }
  // Reached only for a value outside the four enumerators.
  return "?";
}

std::string DataEngineParamName(const ::testing::TestParamInfo<DataEngine>& info) {
  return DataEngineName(info.param);
}

void DataEngineTest::SetUp() {
  TParams p;
  QString driver;
  if (Engine() == DataEngine::SQLite) {
    driver = QStringLiteral("STANDARD");
    p.setValue(QStringLiteral("PATH"), dir_.path() + QStringLiteral("/data-test.sqlite"));
  } else {
    const TestEngine te = Engine() == DataEngine::PostgreSQL ? TestEngine::PostgreSQL
                          : Engine() == DataEngine::MariaDB  ? TestEngine::MariaDB
                                                             : TestEngine::Firebird;
    const TTestEngineFacts facts = EngineFacts(te);
    if (facts.database.isEmpty()) {
      // FAIL returns from SetUp, so under CI the skip below is never reached and a missing engine
      // counts as a failure.
      if (RunningUnderCI()) FAIL() << EngineLabel(te) << " test engine not started";
      GTEST_SKIP() << EngineLabel(te) << " test engine not started";
    }
    // Firebird takes its database in SERVER NAME and is given no password.
    if (te == TestEngine::Firebird) {
      driver = QStringLiteral("INTRBASE");
      p.setValue(QStringLiteral("SERVER NAME"), facts.database);
      p.setValue(QStringLiteral("USER NAME"), facts.user);
    } else {
      driver =
          te == TestEngine::PostgreSQL ? QStringLiteral("POSTGRESQL") : QStringLiteral("MYSQL");
      // The server goes in as host and port joined by a colon.
      p.setValue(QStringLiteral("SERVER NAME"),
                 QStringLiteral("%1:%2").arg(facts.host).arg(facts.port));
      p.setValue(QStringLiteral("DATABASE NAME"), facts.database);
      p.setValue(QStringLiteral("USER NAME"), facts.user);
      p.setValue(QStringLiteral("PASSWORD"), facts.password);
    }
  }
  db_ = std::make_unique<TDatabase>();
  db_->SetDatabaseName(QStringLiteral("datatest"));
  db_->SetDriverName(driver);
  db_->Params() = p;
  db_->SetLoginPrompt(false);
  db_->Open();
  // Copied after Open, for OpenAnother.
  driver_ = driver;
  params_ = p;
}

std::unique_ptr<TDatabase> DataEngineTest::OpenAnother() const {
  auto db = std::make_unique<TDatabase>();
  db->SetDriverName(driver_);
  db->Params() = params_;
  db->SetLoginPrompt(false);
  db->Open();
  return db;
}

void DataEngineTest::TearDown() {
  if (db_ && db_->Connected()) {
    // Nothing is dropped once the connection is gone, and a failed drop does not stop the ones
    // after it.
    for (const QString& t : dropAtEnd_) {
      try {
        db_->ExecSQL(QStringLiteral("DROP TABLE ") + t);
      } catch (const EDatabaseError&) {
      }
    }
  }
  db_.reset();
}

void DataEngineTest::Exec(const QStringList& statements, bool tolerant) {
  for (const QString& s : statements) {
    try {
      db_->ExecSQL(s);
    } catch (const EDatabaseError&) {
      if (!tolerant) throw;
    }
  }
}

void DataEngineTest::DropLater(const QString& table) {
  // The tolerant drop clears a table left behind by an earlier run so that the test's CREATE does
  // not fail; the name is recorded whether or not the drop succeeded.
  Exec({QStringLiteral("DROP TABLE ") + table}, true);
  dropAtEnd_.append(table);
}

QString DataEngineTest::Name(const QString& name) const {
  return Engine() == DataEngine::Firebird ? name.toUpper() : name;
}

}  // namespace strandix::testing
