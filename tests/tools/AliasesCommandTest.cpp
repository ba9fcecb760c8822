// `strandix aliases` on alias files with problems: the usable aliases on
// standard output and exit 0, each problem once on standard error.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#ifndef STRANDIX_CLI_PATH
#error "STRANDIX_CLI_PATH must name the strandix executable (see tests/tools/CMakeLists.txt)"
#endif

namespace strandix::testing {
namespace {

// Each case writes its own alias file and runs the program's aliases command on it with a private
// registry, then expects exit 0, the usable names on standard output and exactly one prefixed line
// on standard error per expected warning, in order.
TEST(AliasesCommand, ListsTheUsableAliasesAndWarnsOfTheRest) {
  // A sound section follows each broken one, to show that reading goes on past a problem.
  const QByteArray good = "[GOOD]\nTYPE=STANDARD\nPATH=/tmp/good.sqlite\n";
  const struct {
    const char* what;
    QByteArray text;
    QString out;
    QStringList warnings;  // a piece of each line of standard error, in order
  } cases[] = {
      {"a sound file", good, "DEMO\nGOOD\n", {}},
      {"a bad section and an unknown parameter",
       "[BROKEN]\nTYPE=POSTGRESQL\nSERVER NAME=h\nUSER NAME=u\nDATABASE NAME=d\nPASSWORD "
       "hunter2-secret\n" +
           good + "[LOCAL]\nTYPE=STANDARD\nPATH=/tmp/l.sqlite\nPASWORD=hunter2-secret\n",
       "DEMO\nGOOD\nLOCAL\n",
       {"line 6, alias BROKEN: malformed line",
        "line 13, alias LOCAL: unknown parameter 'PASWORD'"}},
      {"a control character in a value",
       "[ODD]\nTYPE=STAND\x1b]0;x\aARD\n" + good,
       "DEMO\nGOOD\n",
       {"line 2, alias ODD: unknown TYPE 'STAND\\x1b]0;x\\x07ARD'"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    QFile f(dir.filePath("aliases.conf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.text);
    f.close();
    // Owner-only permissions, as the alias file needs for a section carrying a PASSWORD.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("STRANDIX_ALIASES", f.fileName());
    env.insert("STRANDIX_REGISTRY", dir.filePath("registry.sqlite"));
    p.setProcessEnvironment(env);
    p.start(STRANDIX_CLI_PATH, {"aliases"});
    // Sixty seconds at most, so a hanging process fails the case instead of blocking the suite.
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), c.out);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    const QStringList lines = err.split('\n', Qt::SkipEmptyParts);
    // Counts must match before the line checks; on a mismatch the whole of standard error is
    // printed.
    ASSERT_EQ(lines.size(), c.warnings.size()) << err.toStdString();
    for (int i = 0; i < lines.size(); ++i) {
      EXPECT_TRUE(lines[i].startsWith("strandix: warning: Alias file " + f.fileName()))
          << lines[i].toStdString();
      EXPECT_TRUE(lines[i].contains(c.warnings[i])) << lines[i].toStdString();
    }
    // The password text from the file must not reach any warning, not even from the malformed line
    // that holds it.
    EXPECT_FALSE(err.contains("hunter2")) << err.toStdString();
    // Control characters from values may appear only escaped; any raw one other than the line
    // breaks fails.
    for (QChar ch : err) {
      if (ch != '\n') {
        EXPECT_NE(ch.category(), QChar::Other_Control) << err.toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace strandix::testing
