// A store that cannot serve never stops the structure component: it reads the
// database instead, and the person is told once what happened to the file.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "SqliteFixture.h"

using namespace strandix;
using namespace strandix::testing;

namespace {

// Returns an empty array when the file cannot be opened, so two missing files compare equal.
QByteArray FileDigest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

using StoreTrouble = SqliteFixture;

}  // namespace

// The store path is taken by a SQLite file from another program, holding an unrelated table.
TEST_F(StoreTrouble, AnotherProgramsFileIsLeftUntouchedAndTheDatabaseIsRead) {
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
    db.setDatabaseName(files.registryPath());
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE TABLE invoices (id INTEGER PRIMARY KEY, total NUMERIC)"));
    db.close();
  }
  // Both db and the query are gone before the connection is removed.
  QSqlDatabase::removeDatabase("foreign");
  const QByteArray before = FileDigest(files.registryPath());
  {
    TDBStruct s;
    Connect(s, "FIX");
    EXPECT_EQ(s.LastLoadSource(), TStructureSource::Database);
    EXPECT_NE(s.FindTable("ORDERS"), nullptr);
    // Exactly one message, naming the store file.
    ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join('\n').toStdString();
    EXPECT_TRUE(dialogs.messages[0].contains(files.registryPath()));
    EXPECT_TRUE(dialogs.messages[0].contains("another program"));
    // A changed order makes a save due when s is destroyed; the digest check shows that nothing
    // was written.
    s.FindTable("ORDERS")->OrderFields << "t1.ORDER_NO";  // a save is due
  }
  TDBStruct again;
  Connect(again, "FIX");
  EXPECT_EQ(dialogs.messages.size(), 1)
      << "told once: " << dialogs.messages.join('\n').toStdString();
  // The foreign file is byte for byte what it was.
  EXPECT_EQ(FileDigest(files.registryPath()), before);
}

TEST_F(StoreTrouble, AnUnreadableStoreIsMovedAsideAndANewOneServes) {
  {
    TDBStruct s;
    Connect(s, "FIX");
  }
  ASSERT_TRUE(entryExists());
  {
    QFile f(files.registryPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Text over the store file makes it unreadable as a store.
    f.write(QByteArray("overwritten by something else\n").repeated(200));
  }
  {
    TDBStruct s;
    Connect(s, "FIX");
    EXPECT_EQ(s.LastLoadSource(), TStructureSource::Database);
    ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join('\n').toStdString();
    // The unreadable file is renamed with an unreadable- suffix beside the new store.
    const QStringList aside =
        QDir(files.dir()).entryList({"registry.sqlite.unreadable-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(files.dir() + "/" + aside[0]))
        << dialogs.messages[0].toStdString();
  }
  TDBStruct s;
  Connect(s, "FIX");
  // The component destroyed above saved its entry into the new store.
  EXPECT_EQ(s.LastLoadSource(), TStructureSource::Cache) << "the new store holds the entry";
  EXPECT_EQ(dialogs.messages.size(), 1);
}
