/*
 * Helpers shared by the join benchmarks: they build a SALE table with three masters on SQLite or
 * PostgreSQL, connect a TDBStruct to it, read a grid's screen of rows the way a view does, and
 * time the engine's own command-line client on the same SQL. ConnectJoinData comes first: it
 * points the registry at the bench directory, connects, fills the tables when their size differs,
 * then reads the structure and marks link keys. ChooseSale then picks SALE for a view, and
 * ReadScreen and ClientTime measure against the same file or database. Exec and Scalar run raw SQL
 * beside the library.
 */
#include "bench/join/JoinData.h"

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

namespace strandix::bench {

namespace {

// Used both for the connection's DATABASE NAME and for psql's -d, so the client always queries the
// same data; STRANDIX_PG_DB only switches PostgreSQL on, its value is not used.
const QString kPgDatabase = QStringLiteral("strandix_join_bench");

}  // namespace

// Any failing statement prints the SQL and the driver's error to stderr and ends the process with
// status 2, so callers never see a failure returned.
void Exec(QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  if (!q.exec(sql)) {
    std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    std::exit(2);
  }
}

// Gives the first column of the first row, or -1 when the statement fails or returns no row; a
// missing table thus reads as -1, which never equals a row count and forces a rebuild.
qint64 Scalar(QSqlDatabase& db, const QString& sql) {
  QSqlQuery q(db);
  return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
}

// Reads a kB figure such as "VmHWM:   153600 kB" from /proc/self/status, giving 153600; -1 when
// the file cannot be read or the key is absent.
long StatusKb(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray wanted = QByteArray(key) + ':';
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(wanted))
      return line.mid(wanted.size()).trimmed().split(' ').first().toLong();
  return -1;
}

// For example 153600 kB gives "150.0 MB".
QString Mb(long kb) { return QString::number(kb / 1024.0, 'f', 1) + QStringLiteral(" MB"); }

// For example 12,345,678 ns gives "12.3 ms".
QString Ms(qint64 ns) { return QString::number(ns / 1e6, 'f', 1) + QStringLiteral(" ms"); }

QString Env(const char* name) { return qEnvironmentVariable(name); }

// SALE (rows rows) with its three masters CUSTOMER, REP and PRODUCT: 22
// columns of the kinds a sales table holds, nulls included.
void EnsureData(QSqlDatabase& db, bool sqlite, int rows) {
  // Only SALE's count is checked; the masters are assumed to match whenever SALE does.
  if (Scalar(db, QStringLiteral("SELECT COUNT(*) FROM SALE")) == rows) return;
  QElapsedTimer t;
  t.start();
  // Keeps PostgreSQL from printing notices for the DROP ... IF EXISTS statements below.
  if (!sqlite) Exec(db, QStringLiteral("SET client_min_messages = warning"));
  // SALE goes first because it references the other three; on SQLite the result of each DROP is
  // not checked, so tables that are not there yet are no problem.
  for (const char* table : {"SALE", "CUSTOMER", "REP", "PRODUCT"}) {
    QSqlQuery drop(db);
    drop.exec((sqlite ? QStringLiteral("DROP TABLE %1")
                      : QStringLiteral("DROP TABLE IF EXISTS %1 CASCADE"))
                  .arg(QLatin1String(table)));
  }
  // Both forms yield a relation x with a column n from 1 to the bound, so the INSERT statements
  // below can share their text across engines.
  const QString series =
      sqlite ? QStringLiteral(
                   "(WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s "
                   "WHERE n < %1) SELECT n FROM s) x")
             : QStringLiteral("generate_series(1, %1) AS x(n)");
  // Dates cycle over 1500 days from the start date; stamps advance one minute per row.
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
  // Row n = 20, for example: customer 21, rep NULL (every 20th), product 1 + (20 / 7) % 1000 = 3,
  // paid true since 20 % 3 is 2, and a note since 20 % 10 is 0. A CASE with no ELSE yields NULL,
  // so nine rows in ten have no note.
  Exec(db, QStringLiteral("INSERT INTO SALE SELECT n, 1 + n % 1000, CASE WHEN n % 20 = 0 THEN "
                          "NULL ELSE 1 + n % 100 END, 1 + (n / 7) % 1000, %1, CASE WHEN n % 25 = "
                          "0 THEN NULL ELSE %2 END, n % 3 <> 0, (n % 100000) / 100.0, CASE WHEN "
                          "n % 10 = 0 THEN 'A note on sale ' || n END FROM %3")
               .arg(day, stamp, series.arg(rows)));
  // Fresh tables have no planner statistics on PostgreSQL until analysed.
  if (!sqlite)
    for (const char* table : {"SALE", "CUSTOMER", "REP", "PRODUCT"})
      Exec(db, QStringLiteral("ANALYZE %1").arg(QLatin1String(table)));
  std::printf("  (made SALE with %d rows and its three masters in %.1f s)\n", rows,
              t.elapsed() / 1000.0);
}

// The time includes starting the client process; its output goes to the null device. psql runs
// with -X (no startup file), -q, -A and -t, and takes the password from PGPASSWORD. Returns -1,
// with a reason in failure when one is given, if the client runs past ten minutes or exits
// non-zero.
qint64 ClientNs(bool sqlite, const QString& file, const QString& sql, QString* failure) {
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
    // The environment is built before the timer starts, so only the launch and the run are
    // counted.
    t.start();
    p.start(QStringLiteral("psql"),
            {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
             QStringLiteral("-h"), Env("STRANDIX_PG_HOST"), QStringLiteral("-p"),
             Env("STRANDIX_PG_PORT"), QStringLiteral("-U"), Env("STRANDIX_PG_USER"),
             QStringLiteral("-d"), kPgDatabase, QStringLiteral("-c"), sql});
  }
  if (!p.waitForFinished(600000)) {
    if (failure) *failure = QStringLiteral("(client did not finish)");
    return -1;
  }
  // Read before the exit code is checked, so a failed run still finishes timing but returns -1
  // instead.
  const qint64 ns = t.nsecsElapsed();
  if (p.exitCode() != 0) {
    if (failure)
      *failure =
          QStringLiteral("(client failed: %1)").arg(QString::fromUtf8(p.readAllStandardError()));
    return -1;
  }
  return ns;
}

// The time as text, or the reason the client failed.
QString ClientTime(bool sqlite, const QString& file, const QString& sql) {
  QString failure;
  const qint64 ns = ClientNs(sqlite, file, sql, &failure);
  return ns < 0 ? failure : Ms(ns);
}

// The rows the screen lacks are fetched (the grid asks after its paint;
// here at once), then every column of them read as it paints.
void ReadScreen(TDataSet& rows, TDataSetModel& model, int first) {
  // Fetches until the model holds the screen or has nothing more; end then clips the screen to the
  // rows that exist.
  while (model.rowCount() < first + kScreen && model.canFetchMore(QModelIndex()))
    model.fetchMore(QModelIndex());
  const int end = qMin(first + kScreen, model.rowCount());
  // A single row of the screen not at hand makes one LoadRows call for the whole screen rather
  // than one per row.
  for (int r = first; r < end; ++r)
    if (!rows.RowAtHand(r)) {
      rows.LoadRows(first, end - 1);
      break;
    }
  for (int r = first; r < end; ++r)
    for (int c = 0; c < model.columnCount(); ++c) (void)model.data(model.index(r, c));
}

// Returns false only when PostgreSQL is asked for and STRANDIX_PG_DB is empty. file is computed
// for both engines; PostgreSQL's connection ignores it, and ClientNs ignores it when not on
// SQLite.
bool ConnectJoinData(TDBStruct& dbs, const QString& engine, int rows, QString& file) {
  const bool sqlite = engine == QLatin1String("sqlite");
  const QString dir = Env("STRANDIX_BENCH_DIR").isEmpty()
                          ? QStringLiteral("/tmp/strandix-join-bench")
                          : Env("STRANDIX_BENCH_DIR");
  QDir().mkpath(dir);
  // Set before connecting, one registry file per engine inside the bench directory.
  qputenv("STRANDIX_REGISTRY", QDir(dir).filePath(engine + "-registry.sqlite").toLocal8Bit());
  file = QDir(dir).filePath(QStringLiteral("join-%1.sqlite").arg(rows));
  dbs.SetLoginPrompt(false);
  QString driver;
  if (sqlite) {
    driver = QStringLiteral("STANDARD");
    dbs.SetDriverName(driver);
    dbs.Params().setValue(QStringLiteral("PATH"), file);
  } else {
    if (Env("STRANDIX_PG_DB").isEmpty()) {
      std::printf("postgresql skipped: STRANDIX_PG_* not set\n");
      return false;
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
  // Data are made before ReadStructure so the structure includes the tables just created;
  // MarkLinkKeys needs the tables already set.
  EnsureData(dbs.Connection(), sqlite, rows);
  dbs.SetTables(dbs.ReadStructure());
  dbs.MarkLinkKeys();

  return true;
}

// The table list is matched case-insensitively and the display name turned back into a table name;
// if no SALE is listed, the view's table stays as it was.
void ChooseSale(TStrandix& view, TDBStruct& dbs) {
  QStringList tables;
  dbs.GetTableList(tables);
  for (const QString& table : tables)
    if (table.compare(QStringLiteral("SALE"), Qt::CaseInsensitive) == 0)
      view.SetTableName(dbs.DisplayToTableName(table));
}

}  // namespace strandix::bench
