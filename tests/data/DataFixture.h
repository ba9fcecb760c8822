// Databases on the four test engines for the dataset tests: SQLite in a
// temporary folder, the servers from tests/common/TestEngines.h.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "platform/engine/Database.h"
#include "tests/common/TestEngines.h"

namespace strandix::testing {

enum class DataEngine { SQLite, PostgreSQL, MariaDB, Firebird };

const char* DataEngineName(DataEngine e);
inline const DataEngine kAllDataEngines[] = {DataEngine::SQLite, DataEngine::PostgreSQL,
                                             DataEngine::MariaDB, DataEngine::Firebird};

// A test fixture parameterised by engine: SetUp opens db_ or skips (fails
// under CI=true) when the engine is not started.
class DataEngineTest : public ::testing::TestWithParam<DataEngine> {
 protected:
  void SetUp() override;
  void TearDown() override;
  DataEngine Engine() const { return GetParam(); }
  // Runs statements in order; with tolerant, failures are ignored (drops).
  void Exec(const QStringList& statements, bool tolerant = false);
  // Drops the table if it is there (dropped again at tear-down).
  void DropLater(const QString& table);
  QString Name(const QString& name) const;  // Firebird keeps unquoted names upper case
  // A second connection to the same database, to look at committed rows
  // from outside.
  std::unique_ptr<TDatabase> OpenAnother() const;

  std::unique_ptr<TDatabase> db_;
  QString driver_;
  TParams params_;
  QTemporaryDir dir_;
  QStringList dropAtEnd_;
};

std::string DataEngineParamName(const ::testing::TestParamInfo<DataEngine>& info);

}  // namespace strandix::testing
