// bench_aliases [ALIASES...]: writes alias files of the given sizes (default
// 10,000, 20,000 and 40,000 aliases, half PostgreSQL and half SQLite), once
// clean and once with a bad section and an unknown key every thousand
// aliases, and loads each through the session as the program does at start.
// Prints the time per load and per alias: a load that grows linearly keeps
// the second figure flat.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/engine/Session.h"

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

QByteArray AliasFile(int aliases, bool withProblems) {
  QByteArray text;
  text.reserve(aliases * 100);
  for (int i = 0; i < aliases; ++i) {
    const QByteArray n = QByteArray::number(i);
    if (i % 2 == 0) {
      text += "[PG_" + n + "]\nTYPE=POSTGRESQL\nSERVER NAME=127.0.0.1:5432\nDATABASE NAME=db_" + n +
              "\nUSER NAME=clerk\n";
    } else {
      text += "[LITE_" + n + "]\nTYPE=STANDARD\nPATH=/data/lite_" + n + ".sqlite\n";
    }
    if (withProblems && i % 1000 == 999) text += "PASWORD=typo\n";
    if (withProblems && i % 1000 == 500) text += "[BAD_" + n + "]\nTYPE=NO_SUCH_DRIVER\n";
    text += "\n";
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QList<int> sizes;
  for (int i = 1; i < argc; ++i) sizes << QByteArray(argv[i]).toInt();
  if (sizes.isEmpty()) sizes = {10000, 20000, 40000};
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("aliases.conf"));
  qputenv("STRANDIX_ALIASES", path.toUtf8());
  std::printf("%10s %9s %10s %10s %10s %14s\n", "aliases", "problems", "bytes", "elapsed s",
              "cpu s", "us per alias");
  for (bool withProblems : {false, true})
    for (int n : sizes) {
      QFile f(path);
      if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
      const QByteArray text = AliasFile(n, withProblems);
      f.write(text);
      f.close();
      f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);

      strandix::Session().ReloadAliases();
      QStringList names;
      QElapsedTimer t;
      const double cpu0 = CpuSeconds();
      t.start();
      try {
        strandix::Session().GetAliasNames(names);
      } catch (const std::exception& e) {
        std::printf("  (the load raised: %.120s)\n", e.what());
      }
      const double elapsed = t.nsecsElapsed() / 1e9;
      const double cpu = CpuSeconds() - cpu0;
      const qsizetype warnings = strandix::Session().AliasFileWarnings().size();
      std::printf("%10d %9s %10lld %10.3f %10.3f %14.2f  (%lld listed, %lld warnings)\n", n,
                  withProblems ? "yes" : "no", qint64(text.size()), elapsed, cpu, cpu * 1e6 / n,
                  qint64(names.size()), qint64(warnings));
    }
  return 0;
}
