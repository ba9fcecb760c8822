// The store's file: made private, a damaged one moved aside with a new one
// started, another program's database refused and left as it was, and a
// store this user cannot write still read.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>

#include "StoreFixture.h"
#include "platform/store/StoreNotices.h"

namespace strandix::testing {
namespace {

// Returns the SHA-256 of the whole file, or an empty array if the file cannot be opened, so
// comparing two digests shows whether any byte changed.
QByteArray Digest(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Returns only the permission bits of the path (masked with 0777, so type and special bits drop
// out), or -1 if stat fails.
int Mode(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return int(st.st_mode & 0777);
}

class StoreFile : public StoreTest {
 protected:
  // Drains the notices left by earlier tests, so each test counts only the notices it causes.
  void SetUp() override { TakeStoreNotices(); }

  // A store of some pages, written and closed.
  void writeStore(int keys = 300) {
    // The object goes out of scope after Commit, so the file is closed before any damage is done
    // to it.
    TRegistry reg(file());
    for (int i = 0; i < keys; ++i) {
      ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\Entry\\Tables\\T%1").arg(i), true));
      reg.WriteString(QStringLiteral("FieldName"), QStringLiteral("a value long enough %1").arg(i));
    }
    reg.Commit();
  }

  // Damaged stores are moved to names matching this pattern in the store's folder; the tests
  // compare this list before and after an opening.
  QStringList asideFiles() const {
    return QDir(QFileInfo(file()).absolutePath())
        .entryList({QStringLiteral("registry.sqlite.unreadable-*")}, QDir::Files);
  }

  // A working store: a key written can be read back by another object.
  void expectWorkingStore() {
    {
      TRegistry reg(file());
      ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\Fresh"), true));
      reg.WriteInteger(QStringLiteral("Release"), 1);
    }
    TRegistry reg(file());
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\Fresh"), false));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Release")), 1);
  }
};

TEST_F(StoreFile, ANewStoreIsPrivateToItsOwner) {
  // With a 022 umask a new file would normally get 0644, so expecting 0600 shows that the store
  // sets its own mode.
  const mode_t previous = ::umask(022);
  writeStore(10);
  ::umask(previous);
  EXPECT_EQ(Mode(file()), 0600);
  TRegistry reg(file());  // its log, while open, too
  ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\More"), true));
  reg.Commit();
  // The -wal log exists only while the store keeps one open, so its mode is checked only when it
  // is present.
  if (QFileInfo::exists(file() + "-wal")) {
    EXPECT_EQ(Mode(file() + "-wal"), 0600);
  }
}

TEST_F(StoreFile, AnUnreadableFileIsMovedAsideOnceAndANewStoreStarts) {
  const struct {
    const char* what;
    std::function<void(const QString&)> damage;
    bool foundOnOpening;  // else only when the damaged part is read
  } cases[] = {
      {"overwritten with text",
       [](const QString& p) {
         QFile f(p);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         // 500 lines of plain text, so nothing at the start of the file reads as a database
         // header.
         f.write(QByteArray("name=value\n").repeated(500));
       },
       true},
      {"cut to half its pages", [](const QString& p) { QFile::resize(p, QFileInfo(p).size() / 2); },
       true},
      {"cut inside a page", [](const QString& p) { QFile::resize(p, QFileInfo(p).size() - 100); },
       true},
      {"pages overwritten behind a sound header",
       [](const QString& p) {
         QFile f(p);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         // Keeps the first 4096 bytes, which hold the header, and fills the rest with one byte;
         // the damage then shows only when those pages are read.
         ASSERT_TRUE(f.seek(4096));
         f.write(QByteArray(int(f.size() - 4096), '\xa5'));
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh file; asideBefore records the moved-aside files left by
    // earlier cases, so only this case's file is counted.
    QFile::remove(file());
    const QStringList asideBefore = asideFiles();
    writeStore();
    c.damage(file());
    // Taken after the damage, so the moved-aside file can be compared with the damaged bytes.
    const QByteArray damaged = Digest(file());
    TakeStoreNotices();

    if (!c.foundOnOpening) {
      // The damage shows when the entry is read; the next opening acts.
      TRegistry reg(file());
      // The read fails, but this opening neither moves the file nor gives a notice.
      EXPECT_THROW(reg.OpenKey(QStringLiteral("\\SOFTWARE\\Entry\\Tables\\T250"), false),
                   ERegistryException);
      EXPECT_TRUE(TakeStoreNotices().isEmpty());
    }
    // This opening finds the damage, moves the file aside and starts a new store, which must then
    // accept a write and a read.
    expectWorkingStore();
    QStringList aside = asideFiles();
    for (const QString& old : asideBefore) aside.removeAll(old);
    ASSERT_EQ(aside.size(), 1);
    const QString asidePath = QFileInfo(file()).absolutePath() + "/" + aside.first();
    EXPECT_EQ(Digest(asidePath), damaged) << "the old file is kept as it was";
    const QStringList notices = TakeStoreNotices();
    // Exactly one notice, naming both the old path and the new one.
    ASSERT_EQ(notices.size(), 1) << notices.join('\n').toStdString();
    EXPECT_TRUE(notices.first().contains(file())) << notices.first().toStdString();
    EXPECT_TRUE(notices.first().contains(asidePath)) << notices.first().toStdString();
    EXPECT_TRUE(notices.first().contains(QStringLiteral("new store was started")));
    // A second opening finds the new store sound: it gives no further notice and moves no second
    // file aside.
    expectWorkingStore();
    EXPECT_TRUE(TakeStoreNotices().isEmpty()) << "told once";
    EXPECT_EQ(asideFiles().size(), asideBefore.size() + 1);
  }
}

TEST_F(StoreFile, ASqliteFileOfAnotherProgramIsRefusedAndLeftUntouched) {
  {
    // A separate named connection makes a valid SQLite file whose table is not the store's layout.
    QSqlDatabase db =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
    db.setDatabaseName(file());
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE customers (id INTEGER, name TEXT)")));
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO customers VALUES (1, 'Ada')")));
    db.close();
  }
  // The connection is removed only after db has left scope, because Qt warns while a connection is
  // still in use.
  QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
  const QByteArray before = Digest(file());
  try {
    TRegistry reg(file());
    FAIL() << "another program's database was taken as a store";
  } catch (const ERegistryException& e) {
    EXPECT_TRUE(e.Message().contains(file())) << e.what();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("another program"))) << e.what();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("left untouched"))) << e.what();
  }
  // Being refused leaves the file byte for byte as it was, with no log created and nothing moved
  // aside.
  EXPECT_EQ(Digest(file()), before);
  EXPECT_FALSE(QFileInfo::exists(file() + "-wal"));
  EXPECT_TRUE(asideFiles().isEmpty());
}

// Runs f as a user who owns none of the files (root passes every permission
// check) in a child process, and returns what it reported.
QString RunAsAnotherUser(const std::function<QString()>& f) {
  int channel[2];
  if (::pipe(channel) != 0) return QStringLiteral("no pipe");
  const pid_t child = ::fork();
  // In the child, running as root the group is switched before the user, because after setuid the
  // process could no longer change its group.
  if (child == 0) {
    ::close(channel[0]);
    QString report;
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
      report = QStringLiteral("cannot become another user");
    else
      report = f();
    const QByteArray bytes = report.toUtf8();
    // _exit ends the forked copy without running exit handlers or static destructors, so the test
    // framework's teardown does not run a second time.
    if (::write(channel[1], bytes.constData(), size_t(bytes.size())) < 0) _exit(2);
    _exit(0);
  }
  ::close(channel[1]);
  QByteArray out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) out.append(buffer, int(n));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return QString::fromUtf8(out);
}

TEST_F(StoreFile, AStoreThatCannotBeWrittenIsStillRead) {
  const QString folder = QFileInfo(file()).absolutePath();
  const struct {
    const char* what;
    int fileMode, folderMode;
    const char* reason;
  } cases[] = {
      {"read-only file", 0444, 0777, "the file is read-only"},
      {"read-only folder", 0666, 0555, "its folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(file());
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    writeStore(20);
    ::chmod(QFile::encodeName(file()).constData(), mode_t(c.fileMode));
    ::chmod(QFile::encodeName(folder).constData(), mode_t(c.folderMode));
    const QByteArray before = Digest(file());
    // The child reports, one per line and in order: the opening mode, whether the key was found,
    // its value, the result of the write, then the notices. A correct run gives exactly five
    // lines.
    const QString report = RunAsAnotherUser([this] {
      QStringList seen;
      TakeStoreNotices();
      try {
        TRegistry reg(file());
        seen << (reg.ReadOnly() ? "read-only" : "writable");
        seen << (reg.OpenKey(QStringLiteral("\\SOFTWARE\\Entry\\Tables\\T7"), false) ? "key found"
                                                                                     : "no key");
        seen << reg.ReadString(QStringLiteral("FieldName"));
        try {
          reg.WriteString(QStringLiteral("FieldName"), QStringLiteral("changed"));
          reg.Commit();
          seen << "written";
        } catch (const ERegistryException& e) {
          seen << e.Message();
        }
      } catch (const ERegistryException& e) {
        seen << "not opened: " + e.Message();
      }
      // The notices drained here are expected to be the single message that the store cannot be
      // written, the same text as the write error.
      seen << TakeStoreNotices();
      return seen.join('\n');
    });
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    const QStringList seen = report.split('\n');
    ASSERT_GE(seen.size(), 5) << report.toStdString();
    EXPECT_EQ(seen[0], "read-only") << report.toStdString();
    EXPECT_EQ(seen[1], "key found");
    EXPECT_EQ(seen[2], "a value long enough 7");
    EXPECT_TRUE(seen[3].contains(QStringLiteral("cannot be written (") + c.reason))
        << seen[3].toStdString();
    EXPECT_TRUE(seen[3].contains(file())) << seen[3].toStdString();
    EXPECT_EQ(seen[4], seen[3]) << "the person is told the same, once";
    EXPECT_EQ(seen.size(), 5) << report.toStdString();
    EXPECT_EQ(Digest(file()), before);
    // Reading a read-only store must leave no -shm shared-memory file beside it.
    EXPECT_FALSE(QFileInfo::exists(file() + "-shm")) << "nothing left beside it";
  }
}

TEST_F(StoreFile, NoStoreCanBeMadeInAFolderThatCannotBeWritten) {
  const QString folder = QFileInfo(file()).absolutePath();
  ::chmod(QFile::encodeName(folder).constData(), 0555);
  const QString report = RunAsAnotherUser([this] {
    try {
      TRegistry reg(file());
      return QStringLiteral("opened");
    } catch (const ERegistryException& e) {
      return e.Message();
    }
  });
  ::chmod(QFile::encodeName(folder).constData(), 0755);
  EXPECT_TRUE(report.contains(QStringLiteral("Cannot create the settings store")))
      << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("cannot be written"))) << report.toStdString();
  // The failed opening leaves no file behind.
  EXPECT_FALSE(QFileInfo::exists(file()));
}

}  // namespace
}  // namespace strandix::testing
