// A SQLite database with the fixture schema behind the alias FIX, a private
// store and alias file, and the recording dialog seam.
#pragma once

#include <gtest/gtest.h>

#include "StructureTestSupport.h"
#include "platform/store/Registry.h"

namespace strandix::testing {

class SqliteFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dbPath = files.dir() + "/fix.sqlite";
    CreateSqliteDatabase(dbPath, FixtureSchema());
    files.addAlias("FIX", "STANDARD", {"PATH=" + dbPath});
  }
  // Connects a component to an alias.
  static void Connect(TDBStruct& s, const QString& alias) {
    s.SetAliasName(alias);
    s.SetConnected(true);
  }
  QString entryPath() const { return "\\SOFTWARE\\Velmaron\\Strandix\\STANDARD_" + dbPath; }
  bool entryExists() const {
    TRegistry reg;
    return reg.KeyExists(entryPath());
  }

  TPrivateFiles files;
  TRecordingDialogs dialogs;
  QString dbPath;
};

}  // namespace strandix::testing
