// Time to the first screen of rows and peak memory of a large result read
// through TQuery and the grid model, per engine; and the same result in a
// total order, held in a bounded row window: peak memory after the first
// screen, after Last and after scrolling through every row and back, and
// the times of Last, of the way back to the first row and of a jump to the
// middle. Each run is a process of its own so that its peak memory is its
// own.
//
//   bench_dataset                 all engines whose variables are set
//   bench_dataset sqlite|postgresql|mariadb [rows]
//   bench_dataset window sqlite|postgresql|mariadb [rows]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <cstdio>

#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/engine/EngineErrors.h"

using namespace strandix;

namespace {

// Rows used when the command line gives no count: one million.
constexpr int kDefaultRows = 1000000;

// Reads a line such as "VmHWM:   153600 kB" from /proc/self/status and gives 153600; -1 when the
// file cannot be opened or the key is absent. The colon is part of the match, so a key never
// matches a longer key that starts with it.
long StatusKb(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QString wanted = QString::fromLatin1(key) + QLatin1Char(':');
  for (const QByteArray& line : f.readAll().split('\n')) {
    const QString l = QString::fromLatin1(line);
    if (l.startsWith(wanted))
      return l.mid(wanted.size()).trimmed().split(QLatin1Char(' ')).first().toLong();
  }
  return -1;
}

// Converts kB to MB; the -1 of a failed read shows as about -0.001.
double Mb(long kb) { return kb / 1024.0; }

// SQLite always succeeds, with a file in workDir. PostgreSQL reads STRANDIX_PG_* and every other
// engine name reads STRANDIX_MY_* with the MYSQL driver; both return false, leaving db untouched,
// when the DB variable is empty.
bool Configure(const QString& engine, TDatabase& db, const QString& workDir) {
  auto env = [](const char* n) { return qEnvironmentVariable(n); };
  if (engine == QLatin1String("sqlite")) {
    db.SetDriverName(QStringLiteral("STANDARD"));
    db.Params().setValue(QStringLiteral("PATH"), workDir + QStringLiteral("/bench-dataset.sqlite"));
    return true;
  }
  const char* prefix = engine == QLatin1String("postgresql") ? "STRANDIX_PG_" : "STRANDIX_MY_";
  auto var = [&](const char* n) { return env((QByteArray(prefix) + n).constData()); };
  if (var("DB").isEmpty()) return false;
  db.SetDriverName(engine == QLatin1String("postgresql") ? QStringLiteral("POSTGRESQL")
                                                         : QStringLiteral("MYSQL"));
  // Host and port are joined as "host:port"; with both unset the value is just ":".
  db.Params().setValue(QStringLiteral("SERVER NAME"), var("HOST") + QLatin1Char(':') + var("PORT"));
  db.Params().setValue(QStringLiteral("DATABASE NAME"), var("DB"));
  db.Params().setValue(QStringLiteral("USER NAME"), var("USER"));
  db.Params().setValue(QStringLiteral("PASSWORD"), var("PASSWORD"));
  return true;
}

// Rows of about 100 bytes: an id, a 60-character label, a number, a date.
void EnsureTable(const QString& engine, TDatabase& db, int rows) {
  // The row count is part of the name, so tables of several sizes live side by side, e.g.
  // bench_rows_1000000.
  const QString table = QStringLiteral("bench_rows_%1").arg(rows);
  // The count doubles as an existence test: a missing table makes Open throw EDatabaseError, which
  // is swallowed so creation follows. A table of the right size is kept; one of another size is
  // dropped and made again.
  try {
    TQuery count;
    count.SetDatabase(&db);
    count.SetSQLText(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    count.Open();
    if (count.Fields(0)->AsVariant().toLongLong() == rows) return;
    count.Close();
    db.ExecSQL(QStringLiteral("DROP TABLE ") + table);
  } catch (const EDatabaseError&) {
  }
  QElapsedTimer t;
  t.start();
  // Rows are generated inside the engine in one INSERT: SQLite by a recursive CTE, where
  // printf('%060d') zero-pads the id to 60 characters, and dates cycle through 1000 days.
  if (engine == QLatin1String("sqlite")) {
    db.ExecSQL(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, label VARCHAR(60), "
                              "amount NUMERIC(12,2), day DATE)")
                   .arg(table));
    db.ExecSQL(QStringLiteral("INSERT INTO %1 WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                              "SELECT x + 1 FROM c WHERE x < %2) SELECT x, printf('%060d', x), "
                              "x / 100.0, date('2020-01-01', '+' || (x % 1000) || ' days') FROM c")
                   .arg(table)
                   .arg(rows));
  } else if (engine == QLatin1String("postgresql")) {
    db.ExecSQL(QStringLiteral("CREATE TABLE %1 (id integer PRIMARY KEY, label varchar(60), "
                              "amount numeric(12,2), day date)")
                   .arg(table));
    // generate_series and lpad produce the same rows on PostgreSQL.
    db.ExecSQL(QStringLiteral("INSERT INTO %1 SELECT x, lpad(x::text, 60, '0'), x / 100.0, "
                              "date '2020-01-01' + (x % 1000) FROM generate_series(1, %2) x")
                   .arg(table)
                   .arg(rows));
  } else {
    db.ExecSQL(QStringLiteral("CREATE TABLE %1 (id int PRIMARY KEY, label varchar(60), "
                              "amount decimal(12,2), day date)")
                   .arg(table));
    // seq_1_to_N is a table of MariaDB's sequence engine, giving the numbers 1 to N.
    db.ExecSQL(QStringLiteral("INSERT INTO %1 SELECT seq, lpad(seq, 60, '0'), seq / 100.0, "
                              "date '2020-01-01' + INTERVAL (seq % 1000) DAY FROM seq_1_to_%2")
                   .arg(table)
                   .arg(rows));
  }
  // Printed only when the table was made, not when it was reused.
  std::printf("  (made %s with %d rows in %.1f s)\n", qPrintable(table), rows,
              t.elapsed() / 1000.0);
}

// Mimics a grid scrolling down: fetchMore in batches until rowCount reaches rows or nothing
// remains, reading every cell of the newest 40 rows after each batch. The last batch can overshoot
// rows by up to its size.
void ScrollTo(TDataSetModel& model, int rows) {
  while (model.rowCount() < rows && model.canFetchMore(QModelIndex())) {
    model.fetchMore(QModelIndex());
    // A view asks for the cells it shows; read the last screen's worth.
    for (int r = qMax(0, model.rowCount() - 40); r < model.rowCount(); ++r)
      for (int c = 0; c < model.columnCount(); ++c) (void)model.data(model.index(r, c));
  }
}

// Connects db to engine and makes sure its table of rows rows is there;
// false (and a line saying so) when the engine's variables are not set.
bool OpenBenchTable(const QString& engine, int rows, TDatabase& db) {
  // Defaults to the system temp directory; the SQLite file lands there.
  const QString workDir = qEnvironmentVariable("STRANDIX_BENCH_DIR", QDir::tempPath());
  db.SetLoginPrompt(false);
  if (!Configure(engine, db, workDir)) {
    std::printf("%-10s skipped: engine variables not set\n", qPrintable(engine));
    return false;
  }
  // Open or the table work can throw EDatabaseError, which main catches and reports.
  db.Open();
  EnsureTable(engine, db, rows);
  return true;
}

// Streams the ordered result through the grid model. rssBefore is the current VmRSS; the later
// figures are VmHWM, the process peak, so they never decrease and include what was used before
// opening.
int RunOne(const QString& engine, int rows) {
  TDatabase db;
  if (!OpenBenchTable(engine, rows, db)) return 0;
  const long rssBefore = StatusKb("VmRSS");

  QElapsedTimer t;
  t.start();
  TQuery q;
  q.SetDatabase(&db);
  q.SetSQLText(
      QStringLiteral("SELECT id, label, amount, day FROM bench_rows_%1 ORDER BY id").arg(rows));
  TDataSetModel model;
  model.SetDataSet(&q);
  q.Open();
  // The first-screen time includes Open, and with it the statement's execution.
  ScrollTo(model, 100);
  const double firstMs = t.nsecsElapsed() / 1e6;
  const long rssFirst = StatusKb("VmHWM");
  ScrollTo(model, 1000);
  const long peak1k = StatusKb("VmHWM");
  t.restart();
  ScrollTo(model, 100000);
  const double scrollMs = t.nsecsElapsed() / 1e6;
  const long peak100k = StatusKb("VmHWM");
  t.restart();
  // Timed separately because closing frees every row read so far.
  q.Close();
  const double closeMs = t.nsecsElapsed() / 1e6;

  std::printf(
      "%-10s %d rows: first 100 rows %.1f ms; peak RSS %.1f MB at 100, %.1f MB at 1,000, "
      "%.1f MB at 100,000 rows (%.0f ms to scroll there); close %.1f ms; "
      "RSS before opening %.1f MB\n",
      qPrintable(engine), rows, firstMs, Mb(rssFirst), Mb(peak1k), Mb(peak100k), scrollMs, closeMs,
      Mb(rssBefore));
  // Also returns 0 after a skip, so the parent keeps going.
  return 0;
}

// A grid's screen: the rows it shows, fetched, and every cell read.
void ReadScreen(TQuery& q, int first, int rows) {
  // Loads the range first..first+rows-1 before reading it; reads stop at RecordCount, so a screen
  // past the end reads fewer rows.
  q.LoadRows(first, first + rows - 1);
  for (int r = first; r < first + rows && r < q.RecordCount(); ++r)
    for (int c = 0; c < q.FieldCount(); ++c) (void)q.FieldValueAt(r, c);
}

int RunWindow(const QString& engine, int rows) {
  TDatabase db;
  if (!OpenBenchTable(engine, rows, db)) return 0;
  const QString table = QStringLiteral("bench_rows_%1").arg(rows);
  constexpr int kScreen = 40;
  auto ms = [](QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; };

  QElapsedTimer t;
  t.start();
  TQuery q;
  q.SetDatabase(&db);
  q.SetSQLText(QStringLiteral("SELECT id, label, amount, day FROM ") + table);
  // Gives the total order on id together with a count statement over the same table.
  q.SetRowOrder({{QStringLiteral("id"), false}}, QStringLiteral("SELECT count(*) FROM ") + table);
  q.Open();
  ReadScreen(q, 0, kScreen);
  const double firstMs = ms(t);
  const long rssFirst = StatusKb("VmHWM");

  t.restart();
  q.Last();
  // The last full screen: rows RecordCount - 40 to RecordCount - 1.
  ReadScreen(q, q.RecordCount() - kScreen, kScreen);
  const double lastMs = ms(t);
  const long rssLast = StatusKb("VmHWM");

  t.restart();
  q.First();
  ReadScreen(q, 0, kScreen);
  const double backMs = ms(t);
  t.restart();
  // With 1,000,000 rows the screen is rows 500,000 to 500,039 and the 1-based record number
  // 500,001, its first row.
  ReadScreen(q, q.RecordCount() / 2, kScreen);
  q.SetRecNo(q.RecordCount() / 2 + 1);
  const double middleMs = ms(t);

  t.restart();
  // Steps 40 rows at a time over every row from the top.
  for (int r = 0; r < q.RecordCount(); r += kScreen) ReadScreen(q, r, kScreen);
  const double downMs = ms(t);
  t.restart();
  // r > -kScreen lets one partial screen run at the top, clamped to row 0: with 1,000,010 rows r
  // ends at 10, then at -30, which reads rows 0 to 39.
  for (int r = q.RecordCount() - kScreen; r > -kScreen; r -= kScreen)
    ReadScreen(q, qMax(0, r), kScreen);
  q.First();
  const double upMs = ms(t);
  // Taken after both full passes, so it shows whether the window bounds memory over the whole
  // result.
  const long rssAll = StatusKb("VmHWM");

  std::printf(
      "%-10s %d rows, window of %d rows: first screen %.1f ms, peak RSS %.1f MB; Last %.1f ms, "
      "peak RSS %.1f MB; back to the first row %.1f ms; jump to the middle %.1f ms; every row "
      "down %.0f ms and up %.0f ms, peak RSS %.1f MB (%d rows held, %.1f MB of blocks)\n",
      qPrintable(engine), rows, q.WindowRows(), firstMs, Mb(rssFirst), lastMs, Mb(rssLast), backMs,
      middleMs, downMs, upMs, Mb(rssAll), q.RowCache().HeldRows(),
      q.RowCache().HeapBytes() / 1048576.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Drops the program name.
  const QStringList args = app.arguments().mid(1);
  try {
    // Window mode needs the engine after "window"; a size is optional.
    if (args.size() >= 2 && args[0] == QLatin1String("window"))
      return RunWindow(args[1], args.size() > 2 ? args[2].toInt() : kDefaultRows);
    if (!args.isEmpty()) return RunOne(args[0], args.size() > 1 ? args[1].toInt() : kDefaultRows);
  } catch (const EDatabaseError& e) {
    // args[0] is the engine in the plain mode but "window" in the window mode.
    std::fprintf(stderr, "%s: %s\n", qPrintable(args[0]), e.what());
    return 1;
  }
  // Without arguments the program runs itself once per mode and engine, six children in turn, so
  // each peak memory belongs to one run; children share this console and are waited on with no
  // time limit.
  for (const bool window : {false, true})
    for (const char* engine : {"sqlite", "postgresql", "mariadb"}) {
      QProcess p;
      p.setProcessChannelMode(QProcess::ForwardedChannels);
      QStringList arguments{QString::fromLatin1(engine)};
      if (window) arguments.prepend(QStringLiteral("window"));
      p.start(app.applicationFilePath(), arguments);
      p.waitForFinished(-1);
    }
  return 0;
}
