// The program as a desktop session ends it: a termination signal closes
// the window as Quit does, the program ends normally, and what it keeps
// for its end (here the window's place) is kept.
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "platform/store/Registry.h"

namespace strandix {
namespace {

TEST(ProgramEnd, ATerminationSignalClosesTheWindowAndKeepsWhatItKeepsAtQuit) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    QTemporaryDir home;
    const QString store = home.filePath(QStringLiteral("registry.sqlite"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("STRANDIX_REGISTRY"), store);
    env.insert(QStringLiteral("STRANDIX_ALIASES"), home.filePath(QStringLiteral("aliases.conf")));
    env.insert(QStringLiteral("STRANDIX_DEMO_DB"), home.filePath(QStringLiteral("demo.sqlite")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/DemoStrandix"), {});
    ASSERT_TRUE(program.waitForStarted()) << program.errorString().toStdString();
    // The window reads its place from the store as it is made, after the
    // handlers are in place: once the store's file is there, a signal is
    // handled (at the latest when the event loop starts).
    const QDeadlineTimer deadline(30000);
    while (!QFile::exists(store) && !deadline.hasExpired()) QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(store));
    ASSERT_EQ(::kill(pid_t(program.processId()), signal), 0);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "the signal killed the program";
    EXPECT_EQ(program.exitCode(), 0);

    const QByteArray ownStore = qgetenv("STRANDIX_REGISTRY");
    qputenv("STRANDIX_REGISTRY", store.toUtf8());
    {
      TRegistry kept;
      EXPECT_TRUE(kept.OpenKey(QStringLiteral("\\SOFTWARE\\Velmaron\\Strandix\\Windows"), false));
      EXPECT_TRUE(kept.ValueExists(QStringLiteral("Main"))) << "the window's place was not kept";
    }
    qputenv("STRANDIX_REGISTRY", ownStore);
  }
}

}  // namespace
}  // namespace strandix
