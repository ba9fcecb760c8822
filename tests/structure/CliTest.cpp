// The strandix tool, run as a person or a script runs it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "SqliteFixture.h"
#include "tests/common/SilentServer.h"

#ifndef STRANDIX_CLI_PATH
#error "STRANDIX_CLI_PATH must name the strandix executable (see tests/structure/CMakeLists.txt)"
#endif

using namespace strandix;
using namespace strandix::testing;

namespace {

// The result of one run of the tool: the exit code stays -1 unless the run fills it, and out and
// err hold all of stdout and stderr decoded as UTF-8.
struct TRun {
  int exitCode = -1;
  QString out, err;
};

// Runs the real executable as a child process. Environment variables point it at the fixture's
// settings store and alias file, so every run sees the fixture's aliases and cache rather than the
// user's own.
class Cli : public SqliteFixture {
 protected:
  // asAnotherUser: as a user who owns none of the files (root passes every
  // permission check), when the tests run as root.
  TRun run(const QStringList& args, bool asAnotherUser = false) {
    QProcess p;
    // The child inherits the test's whole environment, with only the two STRANDIX variables
    // replaced. registry is read at each call, so reassigning it before a run sends the tool to
    // another store.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("STRANDIX_REGISTRY", registry);
    env.insert("STRANDIX_ALIASES", files.aliasPath());
    p.setProcessEnvironment(env);
    // Only under root does setpriv switch to uid and gid 65534 with no supplementary groups before
    // starting the tool; otherwise the flag changes nothing.
    if (asAnotherUser && ::geteuid() == 0)
      p.start("setpriv",
              QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", STRANDIX_CLI_PATH} +
                  args);
    else
      p.start(STRANDIX_CLI_PATH, args);
    // Waits at most 60 s. A run that does not finish fails this expectation but still returns
    // whatever was written so far.
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }
  void runOnFixture(const QString& sql) {
    {
      // The connection lives in an inner scope so that db and q are gone before removeDatabase,
      // which expects the named connection to be unused.
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "change");
      db.setDatabaseName(dbPath);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    QSqlDatabase::removeDatabase("change");
  }
  QString registry = files.registryPath();
};

// An unopenable file gives an empty digest instead of failing.
QByteArray FileDigest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

}  // namespace

// The fixture supplies DEMO and FIX, and SECOND is added here; each name ends with a newline,
// including the last.
TEST_F(Cli, AliasesOnePerLine) {
  files.addAlias("SECOND", "STANDARD", {"PATH=" + files.dir() + "/second.sqlite"});
  const TRun r = run({"aliases"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "DEMO\nFIX\nSECOND\n");
}

TEST_F(Cli, StructureTextThenTheSameFromTheCache) {
  const TRun first = run({"--verbose", "structure", "FIX"});
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  // With --verbose, the load source goes to stderr only, so the stdout of the two runs can be
  // compared byte for byte.
  EXPECT_TRUE(first.err.contains("read from the database")) << first.err.toStdString();
  const QStringList lines = first.out.split('\n');
  for (const char* expected :
       {"TABLE ORDERS", "  FIELD ORDER_NO type=3 width=11 required=1 pk=1 fk=0 link=1",
        "  FIELD SHIP_TO type=3 width=11 required=0 pk=0 fk=1 link=0",
        "  MASTER CUSTOMER (CUST_NO) -> (CUST_NO)", "  MASTER CUSTOMER (SHIP_TO) -> (CUST_NO)",
        "  MASTER PART (PART_B, PART_A) -> (PART_B, PART_A)", "TABLE NOTE",
        "  FIELD TEXT_LINE type=1 width=80 required=0 pk=0 fk=0 link=0"})
    EXPECT_TRUE(lines.contains(expected)) << expected << "\n" << first.out.toStdString();
  // A table's fields come right after it, its references after its fields.
  const int orders = int(lines.indexOf("TABLE ORDERS"));
  EXPECT_EQ(lines.value(orders + 1),
            "  FIELD ORDER_NO type=3 width=11 required=1 pk=1 fk=0 link=1");
  // ORDERS has four FIELD lines here, at orders+1 to orders+4, so its first MASTER line is at
  // orders+5.
  EXPECT_EQ(lines.value(orders + 5), "  MASTER CUSTOMER (CUST_NO) -> (CUST_NO)");

  const TRun second = run({"--verbose", "structure", "FIX"});
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_TRUE(second.err.contains("loaded from the cache")) << second.err.toStdString();
  EXPECT_EQ(second.out, first.out);

  const TRun quiet = run({"structure", "FIX"});
  // Without --verbose, a successful run writes nothing to stderr.
  EXPECT_TRUE(quiet.err.isEmpty()) << quiet.err.toStdString();
}

TEST_F(Cli, FailuresGoToStderrWithANonZeroExit) {
  // The file lies under a folder that does not exist, so the alias cannot be opened, and the
  // message is only required to name the alias.
  files.addAlias("GONE", "STANDARD", {"PATH=" + files.dir() + "/no/such/dir/x.sqlite"});
  const struct {
    QStringList args;
    const char* says;
    int exitCode;
  } cases[] = {
      {{"structure", "NOPE"}, "unknown alias 'NOPE'", 1},
      {{"structure", "GONE"}, "alias 'GONE'", 1},
      {{"structure"}, "usage: strandix structure ALIAS", 2},
      {{"frobnicate"}, "unknown command 'frobnicate'", 2},
      {{"--timeout", "soon", "aliases"}, "--timeout takes a whole number of seconds", 2},
      {{}, "usage: strandix", 2},
  };
  for (const auto& c : cases) {
    const TRun r = run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
  }
}

// A server that accepts and never answers: --timeout ends the command, and
// the message names the alias and what it waited for; the connect itself
// would give up only after the alias's CONNECT TIMEOUT of 15 s.
TEST_F(Cli, TimeoutEndsACommandOnASilentServer) {
  TSilentServer silent;
  ASSERT_GT(silent.port(), 0);
  const QString port = QString::number(silent.port());
  files.addAlias("SILENTPG", "POSTGRESQL",
                 {"SERVER NAME=127.0.0.1:" + port, "DATABASE NAME=x", "USER NAME=u"});
  files.addAlias("SILENTFB", "INTRBASE",
                 {"SERVER NAME=127.0.0.1/" + port + ":/x.fdb", "USER NAME=SYSDBA"});
  for (const char* alias : {"SILENTPG", "SILENTFB"}) {
    QElapsedTimer clock;
    clock.start();
    const TRun r = run({"--timeout", "2", "structure", alias});
    // The 30 s bound only catches a hang. It is the message that shows --timeout, rather than the
    // connect timeout, ended the command.
    EXPECT_LT(clock.elapsed(), 30000) << alias;
    EXPECT_EQ(r.exitCode, 1) << alias;
    EXPECT_TRUE(r.err.contains(QStringLiteral("timed out after 2 s (--timeout) waiting for the "
                                              "server of alias '%1' to accept the connection")
                                   .arg(alias)))
        << r.err.toStdString();
  }
}

TEST_F(Cli, RereadAfterASchemaChange) {
  // This first run fills the cache entry for FIX before the schema is changed behind the tool's
  // back.
  ASSERT_EQ(run({"structure", "FIX"}).exitCode, 0);
  runOnFixture(
      "CREATE TABLE SHIPMENT (ID INTEGER PRIMARY KEY, ORDER_NO INTEGER "
      "REFERENCES ORDERS (ORDER_NO))");
  const TRun cached = run({"--verbose", "structure", "FIX"});
  EXPECT_TRUE(cached.err.contains("loaded from the cache")) << cached.err.toStdString();
  // A plain run does not compare the cache with the database, so the new table stays unseen.
  EXPECT_FALSE(cached.out.contains("TABLE SHIPMENT"));

  // --reread is accepted after the alias. It reads the database again and replaces the cached
  // entry, which the next plain run then loads.
  const TRun reread = run({"--verbose", "structure", "FIX", "--reread"});
  ASSERT_EQ(reread.exitCode, 0) << reread.err.toStdString();
  EXPECT_TRUE(reread.err.contains("read again from the database")) << reread.err.toStdString();
  EXPECT_TRUE(reread.out.contains("TABLE SHIPMENT\n  FIELD ID type=3"));
  EXPECT_TRUE(reread.out.contains("  MASTER ORDERS (ORDER_NO) -> (ORDER_NO)"));

  const TRun after = run({"--verbose", "structure", "FIX"});
  EXPECT_TRUE(after.err.contains("loaded from the cache")) << after.err.toStdString();
  EXPECT_EQ(after.out, reread.out);
}

TEST_F(Cli, AFailedRereadKeepsTheCachedEntry) {
  const TRun first = run({"structure", "FIX"});
  ASSERT_EQ(first.exitCode, 0);
  QFile db(dbPath);
  ASSERT_TRUE(db.open(QIODevice::ReadOnly));
  const QByteArray sound = db.readAll();
  db.close();
  ASSERT_TRUE(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // 400 copies of a 15-byte line overwrite the file with 6000 bytes of text, so it is no longer a
  // database the reread can open.
  db.write(QByteArray("not a database\n").repeated(400));
  db.close();

  const TRun failed = run({"structure", "FIX", "--reread"});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_TRUE(failed.out.isEmpty()) << failed.out.toStdString();
  // The error message has to name the database file's path.
  EXPECT_TRUE(failed.err.contains(dbPath)) << failed.err.toStdString();

  const TRun later = run({"--verbose", "structure", "FIX"});
  EXPECT_TRUE(later.err.contains("loaded from the cache")) << later.err.toStdString();
  // After the failed reread, the entry holds the model from the first run.
  EXPECT_EQ(later.out, first.out);
}

TEST_F(Cli, AStoreInAFolderThatCannotBeWrittenIsStillRead) {
  const QString folder = files.dir() + "/settings";
  ASSERT_TRUE(QDir().mkpath(folder));
  // registry is reassigned before the first run, so the tool creates its store inside this folder.
  registry = folder + "/registry.sqlite";
  const TRun first = run({"structure", "FIX"});
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  // Everything readable by the other user; the store's folder not writable.
  for (const QString& path : {files.dir(), folder})
    ::chmod(QFile::encodeName(path).constData(), 0755);
  for (const QString& path : {files.aliasPath(), dbPath})
    ::chmod(QFile::encodeName(path).constData(), 0644);
  ::chmod(QFile::encodeName(registry).constData(), 0666);  // only the folder stops writing
  ::chmod(QFile::encodeName(folder).constData(), 0555);
  const QByteArray before = FileDigest(registry);

  // The folder's mode is restored immediately after this run. Until then, another user can read
  // the store but cannot change anything in the folder.
  const TRun r = run({"--verbose", "structure", "FIX"}, true);
  ::chmod(QFile::encodeName(folder).constData(), 0755);
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("loaded from the cache")) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("The settings store '" + registry +
                             "' cannot be written (its folder '" + folder + "' cannot be written)"))
      << r.err.toStdString();
  // The warning has to appear exactly once in the run's stderr.
  EXPECT_EQ(r.err.count("cannot be written ("), 1) << "said once: " << r.err.toStdString();
  EXPECT_EQ(r.out, first.out);
  // The store file's own mode would allow writing, so an unchanged digest shows that the tool
  // wrote nothing to the store.
  EXPECT_EQ(FileDigest(registry), before);
}
