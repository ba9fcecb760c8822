// Time from opening a view to its first screen (100 rows, in microseconds) and peak memory
// after scrolling 1,000 and 100,000 rows, on a table of 1,000,000 rows with
// three master tables joined (a four-table join). Beside it, the engine's
// own command-line client runs the same SELECT with LIMIT 100.
// Each engine runs in a process of its own, so its peak memory is its own.
//
//   bench_view                      SQLite, and PostgreSQL when STRANDIX_PG_* are set
//   bench_view sqlite|postgresql    one engine
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "platform/data/DataSetModel.h"

using namespace strandix;

namespace {

// Row count of BIG; changing it alone rebuilds nothing, since CreateData skips whenever BIG
// already has rows.
constexpr int kRows = 1000000;
// Rows that count as the first screen; the fetch loop stops at the batch that reaches it, so the
// model may hold more.
constexpr int kScreen = 100;

// Reads VmHWM, the kernel's high-water mark of resident memory in kB; returns -1 when that file or
// line is missing. "VmHWM:   51234 kB" gives 51234.
long PeakKb() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

// Any failed statement prints the SQL and the driver error to stderr and ends the process with
// status 2, so setup never goes on half-built.
void Exec(QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql)) {
    std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    std::exit(2);
  }
}

// False both when the table is missing (the exec fails) and when it is empty, so an empty BIG is
// rebuilt too.
bool Exists(QSqlDatabase& db, const QString& table) {
  QSqlQuery q(db);
  return q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && q.next() &&
         q.value(0).toInt() > 0;
}

// MA, MB, MC (1,000 rows each) and BIG (1,000,000 rows, one key into each).
void CreateData(QSqlDatabase& db, bool sqlite) {
  // Data stay in the work directory between runs; a later run reuses them, and its setup time then
  // covers only this check.
  if (Exists(db, QStringLiteral("BIG"))) return;
  // BIG is dropped before the masters because its columns reference them.
  for (const char* m : {"MA", "MB", "MC"}) {
    Exec(db, QStringLiteral("DROP TABLE IF EXISTS BIG"));
    Exec(db, QStringLiteral("DROP TABLE IF EXISTS %1").arg(m));
  }
  // Row-number source 1..N: a recursive CTE on SQLite, generate_series on PostgreSQL; %1 is filled
  // with the count at each use.
  const QString series = sqlite
                             ? QStringLiteral(
                                   "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM s "
                                   "WHERE n < %1) SELECT n FROM s")
                             : QStringLiteral("SELECT n FROM generate_series(1, %1) AS g(n)");
  for (const char* m : {"MA", "MB", "MC"}) {
    Exec(db, QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY, NAME VARCHAR(40))").arg(m));
    Exec(db, QStringLiteral("INSERT INTO %1 (ID, NAME) SELECT n, 'name ' || n FROM (%2) x")
                 .arg(m, series.arg(1000)));
  }
  Exec(db, QStringLiteral("CREATE TABLE BIG (ID INTEGER PRIMARY KEY, A_ID INTEGER REFERENCES "
                          "MA(ID), B_ID INTEGER REFERENCES MB(ID), C_ID INTEGER REFERENCES "
                          "MC(ID), AMOUNT NUMERIC(12,2), NOTE VARCHAR(60))"));
  // Keys stay within 1..1000, each master's ID range; row n=14 gets A_ID 15, B_ID 1+(2%1000)=3,
  // C_ID 2, AMOUNT 0.14.
  Exec(db, QStringLiteral("INSERT INTO BIG SELECT n, 1 + n % 1000, 1 + (n / 7) % 1000, "
                          "1 + (n / 13) % 1000, n * 0.01, 'row ' || n FROM (%1) x")
               .arg(series.arg(kRows)));
  // Gives the PostgreSQL planner statistics for BIG before the view's join runs.
  if (!sqlite) Exec(db, QStringLiteral("ANALYZE BIG"));
}

// The engine's own client, timing the statement itself.
// The SQLite shell's timer counts whole milliseconds, and the statement
// takes less: the shell runs it many times in one process, and the same
// shell without it is taken away; the best of a few tries of each.
QString SqliteClientTime(const QString& file, const QString& sql) {
  constexpr int kTimes = 200;
  // Runs the shell three times on a script of `times` copies and keeps the fastest wall time,
  // shell start included; -1 on a 120 s timeout or a non-zero exit.
  auto run = [&](int times) {
    // Result rows go to /dev/null so printing them is not timed.
    QByteArray script = ".output /dev/null\n";
    for (int i = 0; i < times; ++i) script += (sql + QStringLiteral(" LIMIT 100;\n")).toUtf8();
    qint64 best = -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
      QProcess p;
      QElapsedTimer t;
      t.start();
      p.start(QStringLiteral("sqlite3"), {file});
      p.write(script);
      p.closeWriteChannel();
      if (!p.waitForFinished(120000) || p.exitCode() != 0) return qint64(-1);
      const qint64 ns = t.nsecsElapsed();
      best = best < 0 ? ns : qMin(best, ns);
    }
    return best;
  };
  // The empty script times the shell's start alone. With 300,000,000 ns and 20,000,000 ns,
  // 280,000,000 / 200 / 1000 gives 1400 us per statement; qMax keeps noise from giving a negative
  // figure.
  const qint64 with = run(kTimes), without = run(0);
  if (with < 0 || without < 0) return QStringLiteral("(client failed)");
  return QString::number(qMax<qint64>(0, with - without) / kTimes / 1000) +
         QStringLiteral(" us (shell running it %1 times, its start taken away)").arg(kTimes);
}

QString ClientTime(const QString& engine, const QString& target, const QString& sql) {
  QProcess p;
  // For SQLite, target is the database file; for PostgreSQL it is ignored and the connection comes
  // from STRANDIX_PG_*.
  if (engine == QLatin1String("sqlite")) return SqliteClientTime(target, sql);
  {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // psql reads the password from PGPASSWORD, so it does not stop to prompt.
    env.insert(QStringLiteral("PGPASSWORD"), qEnvironmentVariable("STRANDIX_PG_PASSWORD"));
    p.setProcessEnvironment(env);
    // The first -c turns on psql's timer, which then prints "Time: <n> ms" after the statement in
    // the second -c.
    p.start(QStringLiteral("psql"), {QStringLiteral("-h"), qEnvironmentVariable("STRANDIX_PG_HOST"),
                                     QStringLiteral("-p"), qEnvironmentVariable("STRANDIX_PG_PORT"),
                                     QStringLiteral("-U"), qEnvironmentVariable("STRANDIX_PG_USER"),
                                     QStringLiteral("-d"), qEnvironmentVariable("STRANDIX_PG_DB"),
                                     QStringLiteral("-c"), QStringLiteral("\\timing on"),
                                     QStringLiteral("-c"), sql + QStringLiteral(" LIMIT 100")});
  }
  if (!p.waitForFinished(120000)) return QStringLiteral("(client did not finish)");
  // Both streams are searched, so the timing line is found on whichever one it appears.
  const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
  const QRegularExpression sqliteTime(QStringLiteral("Run Time: real ([0-9.]+)"));
  const QRegularExpression pgTime(QStringLiteral("Time: ([0-9.]+) ms"));
  QRegularExpressionMatch m = sqliteTime.match(out);
  if (m.hasMatch()) return QString::number(m.captured(1).toDouble() * 1e6, 'f', 0) + " us";
  m = pgTime.match(out);
  // psql reports milliseconds: "Time: 1.234 ms" becomes 1234 us.
  if (m.hasMatch()) return QString::number(m.captured(1).toDouble() * 1e3, 'f', 0) + " us";
  // Without a timing line, the first 200 characters of output are shown, which carries any error
  // text.
  return QStringLiteral("(no timing: ") + out.left(200) + ")";
}

int RunEngine(const QString& engine, const QString& workDir) {
  const bool sqlite = engine == QLatin1String("sqlite");
  // Set before any TDBStruct exists in this process.
  qputenv("STRANDIX_REGISTRY", (workDir + "/bench-view-registry.sqlite").toLocal8Bit());
  const QString file = workDir + QStringLiteral("/bench-view.sqlite");
  TDBStruct dbs;
  if (sqlite) {
    dbs.SetDriverName(QStringLiteral("STANDARD"));
    // Creates an empty database file when none exists yet.
    if (!QFile::exists(file)) QFile(file).open(QIODevice::WriteOnly);
    dbs.Params().setValue(QStringLiteral("PATH"), file);
  } else {
    dbs.SetDriverName(QStringLiteral("POSTGRESQL"));
    dbs.Params().setValue(
        QStringLiteral("SERVER NAME"),
        qEnvironmentVariable("STRANDIX_PG_HOST") + ":" + qEnvironmentVariable("STRANDIX_PG_PORT"));
    dbs.Params().setValue(QStringLiteral("DATABASE NAME"), qEnvironmentVariable("STRANDIX_PG_DB"));
    dbs.Params().setValue(QStringLiteral("USER NAME"), qEnvironmentVariable("STRANDIX_PG_USER"));
    dbs.Params().setValue(QStringLiteral("PASSWORD"), qEnvironmentVariable("STRANDIX_PG_PASSWORD"));
  }
  dbs.TDatabase::SetConnected(true);
  QElapsedTimer load;
  load.start();
  CreateData(dbs.Connection(), sqlite);
  // Covers the data build only on a first run.
  const qint64 loadMs = load.elapsed();
  // Structure is read after the data exist, so BIG and its masters are among the tables before
  // keys are marked.
  dbs.SetTables(dbs.ReadStructure());
  dbs.MarkLinkKeys();

  TStrandix view;
  view.SetDBStruct(&dbs);
  view.SetShowTree(false);
  // PostgreSQL folds unquoted names to lower case, so the table created as BIG is named big there.
  view.SetTableName(sqlite ? QStringLiteral("BIG") : QStringLiteral("big"));
  TDataSetModel model;
  model.SetDataSet(&view);
  // Baseline high-water mark, taken after setup and the structure read, before the view opens.
  const long before = PeakKb();
  QElapsedTimer t;
  t.start();
  view.Open();
  // Fetches batch by batch until at least kScreen rows are loaded or nothing is left; the timer
  // spans Open and these fetches.
  while (model.rowCount() < kScreen && model.canFetchMore(QModelIndex()))
    model.fetchMore(QModelIndex());
  const qint64 firstScreenUs = t.nsecsElapsed() / 1000;
  const long peakFirst = PeakKb();
  // Continues from the rows already loaded, and VmHWM never falls, so each figure is the peak so
  // far, not the memory held at that moment.
  auto scrollTo = [&](int rows) {
    while (model.rowCount() < rows && model.canFetchMore(QModelIndex()))
      model.fetchMore(QModelIndex());
    return PeakKb();
  };
  const long peak1k = scrollTo(1000);
  const long peak100k = scrollTo(100000);
  // The view's own SELECT and ORDER BY, so the client runs what the view ran; LIMIT 100 is added
  // there.
  const QString sql = view.QueryText() + " " + view.OrderByText();
  const QString client = ClientTime(engine, file, sql.trimmed());

  std::printf("%-10s  rows %d, masters 3 (setup %lld ms), %d columns\n", qPrintable(engine), kRows,
              loadMs, view.FieldCount());
  std::printf("  open to first %d rows:  %lld us\n", kScreen, firstScreenUs);
  std::printf("  engine client, LIMIT 100: %s\n", qPrintable(client));
  std::printf(
      "  peak memory: before open %.1f MB, first screen %.1f MB, after 1,000 rows %.1f MB, "
      "after 100,000 rows %.1f MB\n",
      before / 1024.0, peakFirst / 1024.0, peak1k / 1024.0, peak100k / 1024.0);
  std::printf("  statement: %s\n", qPrintable(sql.left(400)));
  // Closes the view and drops its pointer to dbs while dbs still exists.
  view.Close();
  view.SetDBStruct(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Defaults to the offscreen platform so no display is needed; a value already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString workDir = QDir::tempPath() + QStringLiteral("/strandix-bench-view");
  QDir().mkpath(workDir);
  // With an argument this process measures one engine; any value other than "sqlite" takes the
  // PostgreSQL path.
  if (argc > 1) return RunEngine(QString::fromLatin1(argv[1]), workDir);
  QStringList engines{QStringLiteral("sqlite")};
  // PostgreSQL joins only when STRANDIX_PG_DB is non-empty; the other STRANDIX_PG_* variables are
  // read in the child.
  if (!qEnvironmentVariableIsEmpty("STRANDIX_PG_DB")) engines << QStringLiteral("postgresql");
  for (const QString& e : engines) {
    QProcess p;
    // Children write straight to this console, so each engine's results print in turn.
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QCoreApplication::applicationFilePath(), {e});
    // Waits with no timeout and ignores the child's exit status; main returns 0 either way.
    p.waitForFinished(-1);
  }
  return 0;
}
