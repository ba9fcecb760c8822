// A four-table join of 100,000 and 1,000,000 rows (a sale with its customer,
// its sales representative and its product: 22 columns), opened as the main
// window opens a table and driven as a person drives the grid:
//
//   - peak memory after the first screen, after Last (Ctrl+End), and after
//     scrolling through every row and back to the first;
//   - time from the opened view to its last row, beside the engine's own
//     client running the full SELECT into /dev/null in the same run;
//   - time back to the first row after Last, and of a jump to the middle
//     (a screen of rows read there, as the grid does when its scroll bar is
//     dragged).
//
// The rows are scrolled through screen by screen, down to the last and up
// again to the first. Each engine and size runs in a process of its own, so
// that its peaks are its own. Prints figures; asserts nothing.
//
//   bench_join                        SQLite, and PostgreSQL when STRANDIX_PG_* are set,
//                                     at 100,000 and 1,000,000 rows
//   bench_join sqlite|postgresql ROWS one engine and size
//
// The SQLite files go to $STRANDIX_BENCH_DIR (default /tmp/strandix-join-bench)
// and are kept for the next run; PostgreSQL uses the database
// strandix_join_bench, reloaded when it holds another size.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "platform/data/DataSetModel.h"
#include "platform/seam/Busy.h"
#include "platform/ui/qt/Application.h"
#include "platform/ui/qt/BusyWindow.h"

using namespace strandix;

namespace {

constexpr int kScreen = 40;  // rows a grid shows at once
const QString kPgDatabase = QStringLiteral("strandix_join_bench");

long StatusKb(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray wanted = QByteArray(key) + ':';
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(wanted))
      return line.mid(wanted.size()).trimmed().split(' ').first().toLong();
  return -1;
}

QString Mb(long kb) { return QString::number(kb / 1024.0, 'f', 1) + QStringLiteral(" MB"); }

QString Ms(qint64 ns) { return QString::number(ns / 1e6, 'f', 1) + QStringLiteral(" ms"); }

QString Env(const char* name) { return qEnvironmentVariable(name); }

void Exec(QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql)) {
    std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    std::exit(2);
  }
}

qint64 Scalar(QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
}

// SALE (rows rows) with its three masters CUSTOMER, REP and PRODUCT: 22
// columns of the kinds a sales table holds, nulls included.
void EnsureData(QSqlDatabase& db, bool sqlite, int rows) {
  if (Scalar(db, QStringLiteral("SELECT COUNT(*) FROM SALE")) == rows) return;
  QElapsedTimer t;
  t.start();
  if (!sqlite) Exec(db, QStringLiteral("SET client_min_messages = warning"));
  for (const char* table : {"SALE", "CUSTOMER", "REP", "PRODUCT"}) {
    QSqlQuery drop(db);
    drop.exec((sqlite ? QStringLiteral("DROP TABLE %1")
                      : QStringLiteral("DROP TABLE IF EXISTS %1 CASCADE"))
                  .arg(QLatin1String(table)));
  }
  const QString series =
      sqlite ? QStringLiteral(
                   "(WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s "
                   "WHERE n < %1) SELECT n FROM s) x")
             : QStringLiteral("generate_series(1, %1) AS x(n)");
  const QString day = sqlite ? QStringLiteral("date('2020-01-01', '+' || (n % 1500) || ' days')")
                             : QStringLiteral("date '2020-01-01' + n % 1500");
  const QString stamp =
      sqlite ? QStringLiteral("datetime('2020-01-01 08:00:00', '+' || n || ' minutes')")
             : QStringLiteral("timestamp '2020-01-01 08:00' + n * interval '1 minute'");
  Exec(db, QStringLiteral("CREATE TABLE CUSTOMER (ID INTEGER PRIMARY KEY, NAME VARCHAR(60), "
                          "CITY VARCHAR(40), PHONE VARCHAR(20), CREDIT_LIMIT NUMERIC(12,2))"));
  Exec(db, QStringLiteral("CREATE TABLE REP (ID INTEGER PRIMARY KEY, FIRST_NAME VARCHAR(30), "
                          "LAST_NAME VARCHAR(30), HIRED_ON DATE)"));
  Exec(db, QStringLiteral("CREATE TABLE PRODUCT (ID INTEGER PRIMARY KEY, DESCRIPTION "
                          "VARCHAR(80), PRICE NUMERIC(10,2), WEIGHT_KG DOUBLE PRECISION)"));
  Exec(db,
       QStringLiteral("CREATE TABLE SALE (ID INTEGER PRIMARY KEY, CUSTOMER_ID INTEGER REFERENCES "
                      "CUSTOMER (ID), REP_ID INTEGER REFERENCES REP (ID), PRODUCT_ID INTEGER "
                      "REFERENCES PRODUCT (ID), SOLD_ON DATE, SHIPPED_AT TIMESTAMP, PAID BOOLEAN, "
                      "AMOUNT NUMERIC(12,2), NOTE VARCHAR(80))"));
  Exec(db, QStringLiteral("INSERT INTO CUSTOMER SELECT n, 'Customer number ' || n, 'City ' || "
                          "(n % 97), '+33 1 ' || (1000000 + n), (n % 50) * 1000 FROM %1")
               .arg(series.arg(1000)));
  Exec(db, QStringLiteral("INSERT INTO REP SELECT n, 'First' || n, 'Last name ' || n, %1 FROM %2")
               .arg(day, series.arg(100)));
  Exec(db, QStringLiteral("INSERT INTO PRODUCT SELECT n, 'Product described at some length, "
                          "number ' || n, (n % 5000) / 100.0, n / 7.0 FROM %1")
               .arg(series.arg(1000)));
  Exec(db, QStringLiteral("INSERT INTO SALE SELECT n, 1 + n % 1000, CASE WHEN n % 20 = 0 THEN "
                          "NULL ELSE 1 + n % 100 END, 1 + (n / 7) % 1000, %1, CASE WHEN n % 25 = "
                          "0 THEN NULL ELSE %2 END, n % 3 <> 0, (n % 100000) / 100.0, CASE WHEN "
                          "n % 10 = 0 THEN 'A note on sale ' || n END FROM %3")
               .arg(day, stamp, series.arg(rows)));
  if (!sqlite)
    for (const char* table : {"SALE", "CUSTOMER", "REP", "PRODUCT"})
      Exec(db, QStringLiteral("ANALYZE %1").arg(QLatin1String(table)));
  std::printf("  (made SALE with %d rows and its three masters in %.1f s)\n", rows,
              t.elapsed() / 1000.0);
}

// The engine's own client reading the whole result into /dev/null; the
// wall time of the client process, its start included.
QString ClientTime(bool sqlite, const QString& file, const QString& sql) {
  QProcess p;
  p.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer t;
  if (sqlite) {
    t.start();
    p.start(QStringLiteral("sqlite3"), {file, sql});
  } else {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), Env("STRANDIX_PG_PASSWORD"));
    p.setProcessEnvironment(env);
    t.start();
    p.start(QStringLiteral("psql"),
            {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
             QStringLiteral("-h"), Env("STRANDIX_PG_HOST"), QStringLiteral("-p"),
             Env("STRANDIX_PG_PORT"), QStringLiteral("-U"), Env("STRANDIX_PG_USER"),
             QStringLiteral("-d"), kPgDatabase, QStringLiteral("-c"), sql});
  }
  if (!p.waitForFinished(600000)) return QStringLiteral("(client did not finish)");
  const qint64 ns = t.nsecsElapsed();
  if (p.exitCode() != 0)
    return QStringLiteral("(client failed: %1)").arg(QString::fromUtf8(p.readAllStandardError()));
  return Ms(ns);
}

// A screen of rows from first, as the grid asks for it: the rows it lacks
// fetched (the grid asks after its paint; here at once), then every
// column of them read as it paints.
void ReadScreen(TDataSet& rows, TDataSetModel& model, int first) {
  while (model.rowCount() < first + kScreen && model.canFetchMore(QModelIndex()))
    model.fetchMore(QModelIndex());
  const int end = qMin(first + kScreen, model.rowCount());
  for (int r = first; r < end; ++r)
    if (!rows.RowAtHand(r)) {
      rows.LoadRows(first, end - 1);
      break;
    }
  for (int r = first; r < end; ++r)
    for (int c = 0; c < model.columnCount(); ++c) (void)model.data(model.index(r, c));
}

int RunOne(const QString& engine, int rows) {
  const bool sqlite = engine == QLatin1String("sqlite");
  const QString dir = Env("STRANDIX_BENCH_DIR").isEmpty()
                          ? QStringLiteral("/tmp/strandix-join-bench")
                          : Env("STRANDIX_BENCH_DIR");
  QDir().mkpath(dir);
  qputenv("STRANDIX_REGISTRY", QDir(dir).filePath(engine + "-registry.sqlite").toLocal8Bit());
  const QString file = QDir(dir).filePath(QStringLiteral("join-%1.sqlite").arg(rows));
  TDBStruct dbs;
  dbs.SetLoginPrompt(false);
  QString driver;
  if (sqlite) {
    driver = QStringLiteral("STANDARD");
    dbs.SetDriverName(driver);
    dbs.Params().setValue(QStringLiteral("PATH"), file);
  } else {
    if (Env("STRANDIX_PG_DB").isEmpty()) {
      std::printf("postgresql skipped: STRANDIX_PG_* not set\n");
      return 0;
    }
    driver = QStringLiteral("POSTGRESQL");
    dbs.SetDriverName(driver);
    dbs.Params().setValue(QStringLiteral("SERVER NAME"),
                          Env("STRANDIX_PG_HOST") + ":" + Env("STRANDIX_PG_PORT"));
    dbs.Params().setValue(QStringLiteral("DATABASE NAME"), kPgDatabase);
    dbs.Params().setValue(QStringLiteral("USER NAME"), Env("STRANDIX_PG_USER"));
    dbs.Params().setValue(QStringLiteral("PASSWORD"), Env("STRANDIX_PG_PASSWORD"));
  }
  dbs.TDatabase::SetConnected(true);
  EnsureData(dbs.Connection(), sqlite, rows);
  dbs.SetTables(dbs.ReadStructure());
  dbs.MarkLinkKeys();

  // Database work on a thread of its own, as in the main window.
  QtBusy busy;
  SetBusy(&busy);
  TStrandix view;
  view.SetDBStruct(&dbs);
  view.SetShowTree(false);
  QStringList tables;
  dbs.GetTableList(tables);
  for (const QString& table : tables)
    if (table.compare(QStringLiteral("SALE"), Qt::CaseInsensitive) == 0)
      view.SetTableName(dbs.DisplayToTableName(table));
  TDataSetModel model;
  model.SetDataSet(&view);
  const long before = StatusKb("VmHWM");

  QElapsedTimer t;
  t.start();
  view.Open();
  ReadScreen(view, model, 0);
  const qint64 firstScreen = t.nsecsElapsed();
  const long peakFirst = StatusKb("VmHWM");

  t.restart();
  view.Last();
  ReadScreen(view, model, qMax(0, view.RecNo() - kScreen));
  const qint64 toLast = t.nsecsElapsed();
  const int lastRow = view.RecNo();
  const long peakLast = StatusKb("VmHWM");

  t.restart();
  view.First();
  ReadScreen(view, model, 0);
  const qint64 backToFirst = t.nsecsElapsed();

  t.restart();
  ReadScreen(view, model, lastRow / 2);
  const qint64 toMiddle = t.nsecsElapsed();

  t.restart();
  for (int r = 0; r < lastRow; r += kScreen) ReadScreen(view, model, r);
  const qint64 scrolledDown = t.nsecsElapsed();
  t.restart();
  for (int r = lastRow - kScreen; r > -kScreen; r -= kScreen) ReadScreen(view, model, qMax(0, r));
  view.First();
  const qint64 scrolledUp = t.nsecsElapsed();
  const long peakScrolled = StatusKb("VmHWM");
  const long rssScrolled = StatusKb("VmRSS");

  const int columns = view.FieldCount();
  const QString sql = view.SentStatement().trimmed();
  const QString client = ClientTime(sqlite, file, sql);
  view.Close();
  view.SetDBStruct(nullptr);
  SetBusy(nullptr);

  std::printf("%-10s %9d rows, %d columns, last row reached: %d\n", qPrintable(engine), rows,
              columns, lastRow);
  std::printf("  first screen after opening:      %s\n", qPrintable(Ms(firstScreen)));
  std::printf("  Last from the first screen:      %s   engine client, full SELECT: %s\n",
              qPrintable(Ms(toLast)), qPrintable(client));
  std::printf("  First after Last:                %s\n", qPrintable(Ms(backToFirst)));
  std::printf("  jump to the middle:              %s\n", qPrintable(Ms(toMiddle)));
  std::printf("  every row down, then up to the first: %s, %s\n", qPrintable(Ms(scrolledDown)),
              qPrintable(Ms(scrolledUp)));
  std::printf(
      "  peak memory: before opening %s, first screen %s, after Last %s, after "
      "scrolling %s (resident then %s)\n",
      qPrintable(Mb(before)), qPrintable(Mb(peakFirst)), qPrintable(Mb(peakLast)),
      qPrintable(Mb(peakScrolled)), qPrintable(Mb(rssScrolled)));
  std::printf("  statement: %s\n", qPrintable(sql.left(300)));
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  if (argc > 2) return RunOne(QString::fromLatin1(argv[1]), QString::fromLatin1(argv[2]).toInt());
  QStringList engines{QStringLiteral("sqlite")};
  if (!Env("STRANDIX_PG_DB").isEmpty()) engines << QStringLiteral("postgresql");
  for (const QString& e : engines)
    for (const int rows : {100000, 1000000}) {
      QProcess p;
      p.setProcessChannelMode(QProcess::ForwardedChannels);
      p.start(QCoreApplication::applicationFilePath(), {e, QString::number(rows)});
      p.waitForFinished(-1);
    }
  return 0;
}
