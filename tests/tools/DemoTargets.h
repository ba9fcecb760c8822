// Private places for the loader tests on each engine, so that replacing the
// demo here never pulls tables from under other tests that read the shared
// demo in the test databases: a temporary SQLite file, a schema of its own on
// PostgreSQL, a database of its own on MariaDB, a temporary Firebird file.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <optional>

namespace strandix::testing {

enum class DemoEngine { SQLite, PostgreSQL, MariaDB, Firebird };

const char* DemoEngineName(DemoEngine e);
const char* DemoDriverName(DemoEngine e);  // STANDARD, POSTGRESQL, ...

// An open connection to the engine's private place, dropped at the end;
// not available when the engine is not started (the caller skips, or fails
// under CI).
class TDemoPlace {
 public:
  // tag: letters and digits naming the test, so that tests running at the
  // same time have places of their own.
  TDemoPlace(DemoEngine e, const QString& tag);
  ~TDemoPlace();
  bool available() const { return db_.isOpen(); }
  QString whyNot() const { return whyNot_; }
  QSqlDatabase& db() { return db_; }

 private:
  DemoEngine engine_;
  QString privateName_;
  QString connection_;
  QTemporaryDir dir_;
  QSqlDatabase db_;
  QString whyNot_;
};

}  // namespace strandix::testing

#define STRANDIX_DEMO_PLACE(engine, tag, place)                         \
  ::strandix::testing::TDemoPlace place(engine, tag);                   \
  if (!place.available()) {                                             \
    if (qEnvironmentVariable("CI") == QLatin1String("true"))            \
      FAIL() << ::strandix::testing::DemoEngineName(engine) << ": "     \
             << place.whyNot().toStdString();                           \
    GTEST_SKIP() << ::strandix::testing::DemoEngineName(engine) << ": " \
                 << place.whyNot().toStdString();                       \
  }
