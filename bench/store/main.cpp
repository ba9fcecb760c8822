// bench_store [TABLES [FIELDS [FILE [read]]]]: writes a cache entry of TABLES tables of
// FIELDS fields (default 25,000 x 20) in the layout the structure cache uses,
// then reads it back the way the cache loader walks it. Each phase runs in
// a child process so that its peak memory is its own. Prints figures only.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "platform/store/Registry.h"

using strandix::TRegistry;

namespace {

const QString kEntry = QStringLiteral("\\SOFTWARE\\Velmaron\\Strandix\\POSTGRESQL_db_big_clerk");

// "A0".."Z0", "A1"...: the position names of the cache's lists.
QString Pos(int i) { return QString(QChar('A' + i % 26)) + QString::number(i / 26); }
QString TableName(int t) { return QStringLiteral("TABLE_%1").arg(t, 5, 10, QChar('0')); }

long PeakRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Processor time of this process: on a busy machine a steadier figure than
// the elapsed time.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Counts {
  long keys = 0, values = 0;
};

Counts WriteEntry(const QString& file, int tables, int fields) {
  Counts c;
  TRegistry reg(file);
  auto open = [&](const QString& path) {
    reg.OpenKey(path, true);
    ++c.keys;
  };
  auto str = [&](const char* n, const QString& v) {
    reg.WriteString(QLatin1String(n), v);
    ++c.values;
  };
  auto num = [&](const char* n, int v) {
    reg.WriteInteger(QLatin1String(n), v);
    ++c.values;
  };
  reg.OpenKey(QStringLiteral("\\SOFTWARE\\Velmaron\\Strandix"), true);
  if (reg.KeyExists(kEntry)) reg.DeleteKey(kEntry);
  open(kEntry + QStringLiteral("\\Options"));
  num("Release", 1);
  num("SubRelease", 43);
  for (const char* o : {"ShowPrimaryKeyFields", "ShowForeignKeyFields", "Prefiltered", "Selection",
                        "ShowTree", "TreeLocked", "ShowSQL", "0uterJoin", "Extended"})
    num(o, 0);
  for (int t = 0; t < tables; ++t) {
    const QString tk = kEntry + QStringLiteral("\\Tables\\") + TableName(t);
    open(tk + QStringLiteral("\\OrderFields"));
    num("OrderDesc", 0);
    for (int f = 0; f < fields; ++f) {
      open(tk + QStringLiteral("\\Fields\\") + Pos(f));
      str("FieldName", QStringLiteral("FIELD_%1").arg(f));
      str("FieldLabel", QString());
      num("FieldType", f % 5 ? 1 : 3);
      num("Required", f == 0);
      num("Width", f % 5 ? 40 : 0);
      num("PrimaryKey", f == 0);
      num("ForeignKey", f == 1);
      num("LinkKey", 0);
    }
    open(tk + QStringLiteral("\\Tree view"));
    const QString mk = tk + QStringLiteral("\\Master tables\\A0");
    open(mk);
    str("TableName", TableName((t + 1) % tables));
    num("AlreadyDone", 0);
    str("ReferenceConstraint", QStringLiteral("FK_%1").arg(t));
    str("DependentLinkName", QStringLiteral("FIELD_1"));
    open(mk + QStringLiteral("\\Tree view"));
    open(mk + QStringLiteral("\\OrderFields"));
    open(mk + QStringLiteral("\\Fields\\A0"));
    str("DepField", QStringLiteral("FIELD_1"));
    str("MastField", QStringLiteral("FIELD_0"));
  }
  reg.Commit();
  return c;
}

Counts ReadEntry(const QString& file) {
  Counts c;
  TRegistry reg(file);
  QStringList tables, fields, masters;
  auto open = [&](const QString& path) {
    ++c.keys;
    return reg.OpenKey(path, false);
  };
  open(kEntry + QStringLiteral("\\Options"));
  for (const char* o :
       {"ShowPrimaryKeyFields", "ShowForeignKeyFields", "Prefiltered", "Selection", "ShowTree",
        "TreeLocked", "ShowSQL", "0uterJoin", "Extended", "Release", "SubRelease"}) {
    reg.ReadInteger(QLatin1String(o));
    ++c.values;
  }
  open(kEntry + QStringLiteral("\\Tables"));
  QElapsedTimer load;
  load.start();
  const double cpuBefore = CpuSeconds();
  reg.GetKeyNames(tables);
  std::printf(
      "        %7.2f s elapsed, %7.2f s CPU of it reading the Tables subtree from the file\n",
      load.elapsed() / 1000.0, CpuSeconds() - cpuBefore);
  long checksum = 0;
  // The tables pass: fields, sort list and master tables of every table.
  for (const QString& t : tables) {
    const QString tk = kEntry + QStringLiteral("\\Tables\\") + t;
    open(tk + QStringLiteral("\\Fields"));
    reg.GetKeyNames(fields);
    for (const QString& f : fields) {
      open(tk + QStringLiteral("\\Fields\\") + f);
      checksum += reg.ReadString(QStringLiteral("FieldName")).size();
      checksum += reg.ReadString(QStringLiteral("FieldLabel")).size();
      checksum += reg.ReadInteger(QStringLiteral("FieldType"));
      checksum += reg.ReadBool(QStringLiteral("Required"));
      checksum += reg.ReadInteger(QStringLiteral("Width"));
      checksum += reg.ReadBool(QStringLiteral("PrimaryKey"));
      checksum += reg.ReadBool(QStringLiteral("ForeignKey"));
      checksum += reg.ReadBool(QStringLiteral("LinkKey"));
      c.values += 8;
    }
    open(tk + QStringLiteral("\\OrderFields"));
    checksum += reg.ReadBool(QStringLiteral("OrderDesc"));
    reg.GetKeyNames(fields);
    ++c.values;
    open(tk + QStringLiteral("\\Master tables"));
    reg.GetKeyNames(masters);
    for (const QString& m : masters) {
      open(tk + QStringLiteral("\\Master tables\\") + m);
      checksum += reg.ReadString(QStringLiteral("TableName")).size();
      checksum += reg.ReadBool(QStringLiteral("AlreadyDone"));
      checksum += reg.ReadString(QStringLiteral("ReferenceConstraint")).size();
      checksum += reg.ReadString(QStringLiteral("DependentLinkName")).size();
      c.values += 4;
      open(tk + QStringLiteral("\\Master tables\\") + m + QStringLiteral("\\Fields"));
      reg.GetKeyNames(fields);
      for (const QString& f : fields) {
        open(tk + QStringLiteral("\\Master tables\\") + m + QStringLiteral("\\Fields\\") + f);
        checksum += reg.ReadString(QStringLiteral("DepField")).size();
        checksum += reg.ReadString(QStringLiteral("MastField")).size();
        c.values += 2;
      }
    }
  }
  // The trees pass walks the same keys again for the tree views.
  for (const QString& t : tables) {
    const QString tk = kEntry + QStringLiteral("\\Tables\\") + t;
    open(tk + QStringLiteral("\\Tree view"));
    checksum += reg.KeyExists(QStringLiteral("Fields"));
    open(tk + QStringLiteral("\\Master tables"));
    reg.GetKeyNames(masters);
    for (const QString& m : masters) {
      open(tk + QStringLiteral("\\Master tables\\") + m + QStringLiteral("\\Tree view"));
      reg.GetKeyNames(fields);
    }
  }
  if (checksum == 42) std::printf("(checksum %ld)\n", checksum);  // keeps the reads
  return c;
}

// Runs one phase in a child process and prints its figures.
void Phase(const char* name, const std::function<Counts()>& body) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = CpuSeconds();
    const Counts c = body();
    const double seconds = timer.elapsed() / 1000.0;
    std::printf(
        "%-7s %7.2f s elapsed, %7.2f s CPU, peak RSS %7.1f MB (%ld keys opened, %ld values)\n",
        name, seconds, CpuSeconds() - cpuBefore, PeakRssKb() / 1024.0, c.keys, c.values);
    std::fflush(stdout);
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    std::printf("%-6s failed (status %d)\n", name, status);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int tables = argc > 1 ? std::atoi(argv[1]) : 25000;
  const int fields = argc > 2 ? std::atoi(argv[2]) : 20;
  QTemporaryDir dir;
  // A third argument keeps the file where it says, for a look afterwards.
  const QString file =
      argc > 3 ? QString::fromLocal8Bit(argv[3]) : dir.filePath(QStringLiteral("registry.sqlite"));
  std::printf("store entry of %d tables x %d fields, file %s\n", tables, fields, qPrintable(file));
  // A fourth argument "read" only reads the file given as third (profiling).
  if (argc > 4 && QByteArray(argv[4]) == "read") {
    Phase("read", [&] { return ReadEntry(file); });
    return 0;
  }
  Phase("write", [&] { return WriteEntry(file, tables, fields); });
  std::printf("file size %.1f MB\n", QFileInfo(file).size() / 1048576.0);
  Phase("read", [&] { return ReadEntry(file); });
  // Rewriting replaces the old entry in the same transaction, as every save does.
  Phase("rewrite", [&] { return WriteEntry(file, tables, fields); });
  std::printf("file size %.1f MB\n", QFileInfo(file).size() / 1048576.0);
  return 0;
}
