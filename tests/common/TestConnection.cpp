/*
 * Builds unopened Qt SQL connections from engine facts and creates Firebird database files by
 * piping a CREATE DATABASE statement into the engine's isql-fb tool.
 */
#include "tests/common/TestConnection.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

namespace strandix::testing {

QSqlDatabase AddTestConnection(const QString& qtDriver, const TTestEngineFacts& facts,
                               const QString& connectionName, const QString& database) {
  QSqlDatabase db = QSqlDatabase::addDatabase(qtDriver, connectionName);
  db.setHostName(facts.host);
  db.setPort(facts.port);
  // An empty database argument keeps the facts' own database.
  db.setDatabaseName(database.isEmpty() ? facts.database : database);
  db.setUserName(facts.user);
  db.setPassword(facts.password);
  return db;
}

void CreateFirebirdFile(const QString& path) {
  QProcess isql;
  isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
  ASSERT_TRUE(isql.waitForStarted());
  isql.write(QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;\n")
                 .arg(path)
                 .toUtf8());
  // Closing stdin ends isql's input, so it runs the statement and exits.
  isql.closeWriteChannel();
  // The ASSERT macros return only from this helper, so the caller must check HasFatalFailure to
  // stop.
  ASSERT_TRUE(isql.waitForFinished(60000));
  ASSERT_TRUE(QFile::exists(path)) << isql.readAllStandardError().toStdString();
}

}  // namespace strandix::testing
