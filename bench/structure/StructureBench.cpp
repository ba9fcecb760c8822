// Times reading the structure from the catalogue, saving it to the cache and
// loading it back, for generated schemas of 1,000 and 25,000 tables on SQLite
// and PostgreSQL, beside the engine's own time for set-based catalogue
// queries run by its shell; then a whole program run (connect, then exit with
// its save) on a fresh read and on a cached start. Prints figures; asserts
// nothing.
//
//   strandix_structure_bench [--engine sqlite|postgresql|all] [--tables 1000,25000]
//                            [--pg-database NAME] [--pg-schema NAME] [--repeat N]
//
// --repeat: rounds of the engine's shell, a fresh read and a load, each in a
// fresh process, taken in turn (default 5); their minimum and median are
// printed, with each ratio taken pair by pair. The fresh read and the load
// are timed inside their processes, the shell from outside less its own
// start and exit.
//
// Data go to $STRANDIX_BENCH_DIR (default /tmp/strandix-structure-bench).
// PostgreSQL (source build/engines/env first) uses the database and schema
// given, or $STRANDIX_BENCH_PG_DATABASE and $STRANDIX_BENCH_PG_SCHEMA
// (defaults strandix_structure_bench and strandix_bench). The schema is made
// when missing; the bench's tables carry a comment of their own, and only
// tables carrying it are ever dropped.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "SchemaScript.h"
#include "components/structure/DBStruct.h"
#include "platform/engine/Session.h"
#include "platform/store/Registry.h"

using namespace strandix;
using namespace strandix::bench;

namespace {

QTextStream out(stdout);

long StatusKb(const char* field) {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(int(qstrlen(field))).trimmed().split(' ')[0].toLong();
  return -1;
}

// Processor time of this process so far: steadier than the elapsed time on
// a machine shared with other work.
qint64 CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000 +
         (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
}

struct TShell {
  int exitCode;
  QByteArray output;
  qint64 ms;
  double exactMs;
};

TShell RunShell(const QString& program, const QStringList& args, const QByteArray& input = {}) {
  QElapsedTimer t;
  t.start();
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  p.waitForStarted();
  if (!input.isEmpty()) p.write(input);
  p.closeWriteChannel();
  p.waitForFinished(-1);
  const qint64 ns = t.nsecsElapsed();
  return {p.exitCode(), p.readAll(), ns / 1000000, double(ns) / 1e6};
}

QString Env(const char* name) { return qEnvironmentVariable(name); }

// Where the PostgreSQL schema goes. Names reach SQL through psql variables,
// which psql quotes (:'name' as a literal).
struct TPgPlace {
  QString database;
  QString schema;
};
TPgPlace pgPlace;

QStringList PsqlArgs() {
  return {"-X", "-q",
          "-v", "ON_ERROR_STOP=1",
          "-v", "schema=" + pgPlace.schema,
          "-v", "marker=" + kBenchTableComment,
          "-h", Env("STRANDIX_PG_HOST"),
          "-p", Env("STRANDIX_PG_PORT"),
          "-U", Env("STRANDIX_PG_USER"),
          "-d", pgPlace.database};
}

TShell Psql(const QStringList& extra, const QByteArray& input = {}) {
  return RunShell("psql", PsqlArgs() + extra, input);
}

// A script on psql's input, where its variables are interpolated.
TShell PsqlScript(const QByteArray& script) { return Psql({"-tA", "-f", "-"}, script); }

const QByteArray kBenchTables =
    "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
    " WHERE c.relkind = 'r' AND n.nspname = :'schema'"
    " AND obj_description(c.oid, 'pg_class') = :'marker'";

// The tables the bench made in its schema.
int PgBenchTableCount() {
  return PsqlScript("SELECT count(*) " + kBenchTables + ";\n").output.trimmed().toInt();
}

// Every other user table of the database: the reader reads them too.
int PgOtherTableCount() {
  const TShell r = PsqlScript(
      "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
      " WHERE c.relkind IN ('r', 'p') AND n.nspname !~ '^pg_'"
      " AND n.nspname <> 'information_schema'"
      " AND NOT (n.nspname = :'schema'"
      " AND obj_description(c.oid, 'pg_class') IS NOT DISTINCT FROM :'marker');\n");
  return r.output.trimmed().toInt();
}

struct TTarget {
  TBenchEngine engine;
  int tables;
  QString alias;
  QString dir;
  QString sqlitePath() const { return dir + QStringLiteral("/bench-%1.sqlite").arg(tables); }
};

// Makes the schema unless the database already holds exactly it.
void EnsureSchema(const TTarget& t) {
  if (t.engine == TBenchEngine::SQLite) {
    if (QFile::exists(t.sqlitePath())) return;
    const TShell r =
        RunShell("sqlite3", {t.sqlitePath()}, SchemaScript(t.engine, t.tables).toUtf8());
    out << QStringLiteral("  generated %1 tables on SQLite in %2 ms (one transaction)\n")
               .arg(t.tables)
               .arg(r.ms);
    if (r.exitCode) out << r.output;
    return;
  }
  if (PgBenchTableCount() == t.tables) return;
  // Only the bench's own tables go, each on its own, newest first: a table
  // is referenced only by later ones. Without CASCADE, anything of someone
  // else's that depends on them stops the bench instead of being dropped.
  QElapsedTimer timer;
  timer.start();
  const TShell drop = PsqlScript("SELECT format('DROP TABLE %I.%I', n.nspname, c.relname) " +
                                 kBenchTables + " ORDER BY c.relname DESC \\gexec\n");
  if (drop.exitCode) {
    out << "  could not drop the bench's previous tables:\n" << drop.output;
    return;
  }
  const qint64 dropMs = timer.elapsed();
  const QString script = QDir(t.dir).filePath(QStringLiteral("schema-pg-%1.sql").arg(t.tables));
  {
    QFile f(script);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(
        ("SET client_min_messages = warning;\n" + SchemaScript(t.engine, t.tables, pgPlace.schema))
            .toUtf8());
  }
  const TShell r = Psql({"-f", script});
  out << QStringLiteral(
             "  generated %1 tables in schema %5 of database %6 in %2 ms (psql, generated "
             "script, transactions of %3 tables; dropping the bench's previous tables took %4 "
             "ms)\n")
             .arg(t.tables)
             .arg(r.ms)
             .arg(kPostgresBatch)
             .arg(dropMs)
             .arg(pgPlace.schema, pgPlace.database);
  if (r.exitCode) out << r.output;
}

// The engine's shell started and gone again without any work on the
// database (SQLite's on an empty database in memory, psql asked for its
// version), the least of a few runs. The fresh read is timed in a process
// that has started already, so the shell's figure is taken less this.
double ShellStartMs(const TTarget& t) {
  double best = -1;
  for (int i = 0; i < 5; ++i) {
    const TShell r = t.engine == TBenchEngine::SQLite ? RunShell("sqlite3", {":memory:"})
                                                      : RunShell("psql", {"--version"});
    best = best < 0 ? r.exactMs : std::min(best, r.exactMs);
  }
  return best;
}

// The shell's run of the catalogue queries, less its start.
double BareCatalogueMs(const TTarget& t, double startMs, int runs = 2) {
  const QString sql =
      QStringLiteral(STRANDIX_BENCH_SQL_DIR) +
      (t.engine == TBenchEngine::SQLite ? "/catalogue-sqlite.sql" : "/catalogue-postgresql.sql");
  QFile f(sql);
  f.open(QIODevice::ReadOnly);
  const QByteArray text = f.readAll();
  double best = -1;
  for (int i = 0; i < runs; ++i) {  // a first run warms the caches
    const TShell r = t.engine == TBenchEngine::SQLite ? RunShell("sqlite3", {t.sqlitePath()}, text)
                                                      : Psql({"-f", sql});
    if (r.exitCode) out << r.output;
    best = best < 0 ? r.exactMs : std::min(best, r.exactMs);
  }
  return std::max(best - startMs, 0.0);
}

void WriteAliases(const QString& dir, const QList<TTarget>& targets) {
  QFile f(QDir(dir).filePath("aliases.conf"));
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  for (const TTarget& t : targets) {
    if (t.engine == TBenchEngine::SQLite)
      f.write(
          QStringLiteral("[%1]\nTYPE=STANDARD\nPATH=%2\n").arg(t.alias, t.sqlitePath()).toUtf8());
    else
      f.write(QStringLiteral("[%1]\nTYPE=POSTGRESQL\nSERVER NAME=%2:%3\nDATABASE "
                             "NAME=%6\nUSER NAME=%4\nPASSWORD=%5\n")
                  .arg(t.alias, Env("STRANDIX_PG_HOST"), Env("STRANDIX_PG_PORT"),
                       Env("STRANDIX_PG_USER"), Env("STRANDIX_PG_PASSWORD"), pgPlace.database)
                  .toUtf8());
  }
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  qputenv("STRANDIX_ALIASES", f.fileName().toUtf8());
  Session().ReloadAliases();
}

// Load in a fresh process, so that its peak memory is the load's own. The
// store's own share (reading the entry in one pass, as the loader does) is
// timed afterwards, once the model is gone. On a store without the entry
// the same run reads the catalogue instead.
int LoadOnly(const QString& alias) {
  QElapsedTimer t;
  t.start();
  const qint64 cpuBefore = CpuMs();
  TDBStruct s;
  s.SetLoginPrompt(false);
  s.SetAliasName(alias);
  s.SetConnected(true);
  const double ms = double(t.nsecsElapsed()) / 1e6;
  const qint64 cpuMs = CpuMs() - cpuBefore;
  const long peakKb = StatusKb("VmHWM:");
  int tables = 0;
  for (const TDepTableNode* n = s.Tables(); n; n = n->Next) ++tables;
  const bool cached = s.LastLoadSource() == TStructureSource::Cache;
  s.FreeTables();  // nothing to save again

  t.restart();
  {
    TRegistry reg;
    if (cached && reg.OpenKey(s.CacheEntryPath(), false)) {
      TFlatSubtree entry;
      reg.ReadFlat(entry);
    }
  }
  const qint64 storeMs = t.elapsed();
  out << QString::number(ms, 'f', 3) << ' ' << peakKb << ' ' << tables << ' '
      << (cached ? "cache" : "database") << ' ' << storeMs << ' ' << cpuMs << "\n";
  out.flush();
  return 0;
}

// One program run in a fresh process: connect (from the cache when it has an
// entry, else from the catalogue), then go away as the program does at exit,
// which saves what needs saving.
int WholeRun(const QString& alias) {
  QElapsedTimer t;
  t.start();
  qint64 connectMs = 0;
  bool cached = false;
  {
    TDBStruct s;
    s.SetLoginPrompt(false);
    s.SetAliasName(alias);
    s.SetConnected(true);
    connectMs = t.elapsed();
    cached = s.LastLoadSource() == TStructureSource::Cache;
  }
  out << connectMs << ' ' << t.elapsed() - connectMs << ' ' << (cached ? "cache" : "database")
      << "\n";
  out.flush();
  return 0;
}

// "connect + exit = total" of one whole run, or what went wrong.
QString WholeRunFigures(const TTarget& t) {
  const TShell run = RunShell(QCoreApplication::applicationFilePath(), {"--whole-run", t.alias});
  const QList<QByteArray> f = run.output.trimmed().split(' ');
  if (f.size() < 3) return "failed: " + QString::fromUtf8(run.output);
  return QStringLiteral("%1 ms (connect %2 ms from the %3, exit %4 ms)")
      .arg(f[0].toLong() + f[1].toLong())
      .arg(QString::fromUtf8(f[0]), QString::fromUtf8(f[2]), QString::fromUtf8(f[1]));
}

void RunTarget(const TTarget& t, int repeats) {
  const char* label = t.engine == TBenchEngine::SQLite ? "SQLite" : "PostgreSQL";
  out << QStringLiteral("\n%1, %2 tables\n").arg(label).arg(t.tables);
  out.flush();
  EnsureSchema(t);
  const QString registry =
      QDir(t.dir).filePath(QStringLiteral("registry-%1-%2.sqlite").arg(label).arg(t.tables));
  for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(registry + suffix);
  qputenv("STRANDIX_REGISTRY", registry.toUtf8());

  if (t.engine == TBenchEngine::PostgreSQL) {
    const int others = PgOtherTableCount();
    if (others > 0)
      out << QStringLiteral(
                 "  note: database %1 holds %2 other tables, which the reader reads too; use a "
                 "database of the bench's own for clean figures\n")
                 .arg(pgPlace.database)
                 .arg(others);
  }
  const double shellStart = ShellStartMs(t);
  const double bare = BareCatalogueMs(t, shellStart);
  out << QStringLiteral(
             "  engine shell, set-based catalogue queries: %1 ms (less the shell's own start and "
             "exit, %2 ms)\n")
             .arg(bare, 0, 'f', 1)
             .arg(shellStart, 0, 'f', 1);
  out.flush();

  QElapsedTimer timer;
  {
    // The engine's reader on its own, on a plain connection (also warms the
    // server's catalogue caches for what follows).
    TDatabase plain;
    plain.SetLoginPrompt(false);
    plain.SetAliasName(t.alias);
    plain.Open();
    for (int i = 0; i < 2; ++i) {
      timer.restart();
      const int readerTables = int(plain.Catalogue().readAll(plain.Connection()).size());
      if (i == 1)
        out << QStringLiteral("  catalogue reader alone: %1 ms (%2 queries, %3 tables)\n")
                   .arg(timer.elapsed())
                   .arg(plain.Catalogue().queriesRun())
                   .arg(readerTables);
    }
  }

  TDBStruct s;
  s.SetLoginPrompt(false);
  s.SetAliasName(t.alias);
  timer.restart();
  s.SetConnected(true);  // no entry yet: ReadStructure + MarkLinkKeys
  const qint64 readMs = timer.elapsed();
  out << QStringLiteral(
             "  connect + ReadStructure + MarkLinkKeys: %1 ms (%2x the shell's queries); peak "
             "RSS %3 MB\n")
             .arg(readMs)
             .arg(bare > 0 ? QString::number(double(readMs) / double(bare), 'f', 2) : "?")
             .arg(StatusKb("VmHWM:") / 1024);
  out.flush();

  timer.restart();
  s.SaveStructure();
  const qint64 saveMs = timer.elapsed();
  out << QStringLiteral("  SaveStructure: %1 ms; store file %2 MB; peak RSS %3 MB\n")
             .arg(saveMs)
             .arg(QFileInfo(registry).size() / (1024 * 1024))
             .arg(StatusKb("VmHWM:") / 1024);
  out.flush();
  s.FreeTables();

  // The engine's shell, a fresh read and a load, each a fresh process, in
  // turn and again: the machine is shared, so each ratio is taken pair by
  // pair and its minimum and median quoted. The fresh read runs on a store
  // without the entry, which makes it read the catalogue.
  const QString emptyStore = registry + QStringLiteral(".empty");
  struct TRun {
    double ms = 0;
    qint64 cpuMs = 0, peakKb = 0;
  };
  auto freshProcess = [&](const QString& store) -> std::optional<TRun> {
    if (store == emptyStore)
      for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(emptyStore + suffix);
    qputenv("STRANDIX_REGISTRY", store.toUtf8());
    const TShell run = RunShell(QCoreApplication::applicationFilePath(), {"--load-only", t.alias});
    qputenv("STRANDIX_REGISTRY", registry.toUtf8());
    const QList<QByteArray> f = run.output.trimmed().split(' ');
    if (f.size() < 6 || f[3] != (store == emptyStore ? "database" : "cache")) {
      out << "  fresh process failed: " << run.output << "\n";
      return std::nullopt;
    }
    return TRun{f[0].toDouble(), f[5].toLong(), f[1].toLong()};
  };
  QList<double> shellMs, freshReadMs, loadMs, readCpu, loadCpu, readKb, loadKb, readPerShell,
      loadPerRead, loadPerReadCpu;
  for (int i = 0; i < repeats; ++i) {
    const double shell = BareCatalogueMs(t, shellStart, 1);
    const std::optional<TRun> read = freshProcess(emptyStore);
    const std::optional<TRun> load = freshProcess(registry);
    if (!read || !load || shell <= 0 || read->ms <= 0 || read->cpuMs <= 0) break;
    shellMs << shell;
    freshReadMs << read->ms;
    loadMs << load->ms;
    readCpu << read->cpuMs;
    loadCpu << load->cpuMs;
    readKb << read->peakKb;
    loadKb << load->peakKb;
    readPerShell << read->ms / shell;
    loadPerRead << load->ms / read->ms;
    loadPerReadCpu << double(load->cpuMs) / double(read->cpuMs);
  }
  auto minMedian = [](QList<double> v, int decimals) {
    if (v.isEmpty()) return QStringLiteral("?");
    std::sort(v.begin(), v.end());
    return QStringLiteral("%1 / %2")
        .arg(v.first(), 0, 'f', decimals)
        .arg(v[v.size() / 2], 0, 'f', decimals);
  };
  out << QStringLiteral("  %1 rounds of shell, fresh read, load (fresh processes), min / median:\n")
             .arg(shellMs.size());
  out << "    engine shell, set-based catalogue queries: " << minMedian(shellMs, 1) << " ms\n";
  out << "    fresh read (connect, ReadStructure, MarkLinkKeys): " << minMedian(freshReadMs, 1)
      << " ms, processor " << minMedian(readCpu, 0) << " ms, peak RSS " << minMedian(readKb, 0)
      << " kB\n";
  out << "    LoadStructure: " << minMedian(loadMs, 1) << " ms, processor " << minMedian(loadCpu, 0)
      << " ms, peak RSS " << minMedian(loadKb, 0) << " kB\n";
  out << "    fresh read / shell: " << minMedian(readPerShell, 2) << " (target at most 1.5)\n";
  out << "    load / fresh read: " << minMedian(loadPerRead, 2) << " elapsed, "
      << minMedian(loadPerReadCpu, 2) << " processor (target at most 0.33)\n";
  if (!loadKb.isEmpty())
    out << QStringLiteral(
               "    peak RSS, load against fresh read: at most %1 kB against at least "
               "%2 kB (target: load no higher)\n")
               .arg(*std::max_element(loadKb.begin(), loadKb.end()), 0, 'f', 0)
               .arg(*std::min_element(readKb.begin(), readKb.end()), 0, 'f', 0);
  out.flush();

  // Whole runs, as a person starts and quits the program: the first reads
  // the catalogue and writes the entry at exit, the second starts cached.
  for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(registry + suffix);
  out << "  run on a fresh read: " << WholeRunFigures(t) << "\n";
  out.flush();
  out << "  run on a cached start: " << WholeRunFigures(t) << "\n";
  out.flush();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.value(0) == "--load-only") return LoadOnly(args.value(1));
  if (args.value(0) == "--whole-run") return WholeRun(args.value(1));

  QString engines = "all";
  pgPlace = {qEnvironmentVariable("STRANDIX_BENCH_PG_DATABASE", "strandix_structure_bench"),
             qEnvironmentVariable("STRANDIX_BENCH_PG_SCHEMA", "strandix_bench")};
  QList<int> sizes{1000, 25000};
  int repeats = 5;
  for (int i = 0; i + 1 < args.size(); i += 2) {
    if (args[i] == "--engine") engines = args[i + 1];
    if (args[i] == "--pg-database") pgPlace.database = args[i + 1];
    if (args[i] == "--pg-schema") pgPlace.schema = args[i + 1];
    if (args[i] == "--repeat") repeats = qMax(1, args[i + 1].toInt());
    if (args[i] == "--tables") {
      sizes.clear();
      for (const QString& n : args[i + 1].split(',')) sizes << n.toInt();
    }
  }
  const QString dir = qEnvironmentVariable("STRANDIX_BENCH_DIR", "/tmp/strandix-structure-bench");
  QDir().mkpath(dir);
  qputenv("PGPASSWORD", Env("STRANDIX_PG_PASSWORD").toUtf8());

  QList<TTarget> targets;
  for (int n : sizes) {
    if (engines == "all" || engines == "sqlite")
      targets << TTarget{TBenchEngine::SQLite, n, QStringLiteral("BENCH_SQLITE_%1").arg(n), dir};
    if ((engines == "all" || engines == "postgresql") && !Env("STRANDIX_PG_HOST").isEmpty())
      targets << TTarget{TBenchEngine::PostgreSQL, n, QStringLiteral("BENCH_PG_%1").arg(n), dir};
  }
  WriteAliases(dir, targets);
  for (const TTarget& t : targets) RunTarget(t, repeats);
  return 0;
}
