// The record edit form of an order whose customer table has 1,000,000
// rows (and 1,000,000 orders): the time until the form stands ready, its
// customer grid on the order's customer, and the time until a search typed
// into the customer's search box has narrowed the grid; beside each, the
// engine's own client running the same SELECT with LIMIT 40 (a screen),
// and the peak memory. Each is measured in rounds (STRANDIX_BENCH_ROUNDS,
// 5 unless set), the form and the client taking turns, and told as the
// minimum and median. Prints figures; asserts nothing.
//
//   bench_edit                         SQLite, and PostgreSQL when STRANDIX_PG_* are set
//   bench_edit sqlite|postgresql ROWS  one engine and size
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

#include "bench/join/JoinData.h"
#include "components/editing/EditForm.h"
#include "components/editing/LookupSection.h"
#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "components/view/ViewRowCount.h"
#include "platform/data/DataSetModel.h"
#include "platform/seam/Busy.h"
#include "platform/ui/qt/Application.h"
#include "platform/ui/qt/BusyWindow.h"

using namespace strandix;
using namespace strandix::bench;

namespace {

// ECITY (1,000 rows) <- ECUST (rows) <- EORDER (rows); customer names are
// "Customer n" with a word of five that varies with n.
void EnsureData(QSqlDatabase& db, bool sqlite, int rows) {
  if (Scalar(db, QStringLiteral("SELECT COUNT(*) FROM EORDER")) == rows) return;
  QElapsedTimer t;
  t.start();
  for (const char* table : {"EORDER", "ECUST", "ECITY"}) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)));
  }
  Exec(db, QStringLiteral("CREATE TABLE ECITY (ID INTEGER PRIMARY KEY, NAME VARCHAR(40))"));
  Exec(db, QStringLiteral("CREATE TABLE ECUST (ID INTEGER PRIMARY KEY, NAME VARCHAR(60) NOT NULL, "
                          "CITY_ID INTEGER REFERENCES ECITY (ID))"));
  Exec(db, QStringLiteral("CREATE TABLE EORDER (ID INTEGER PRIMARY KEY, CUST_ID INTEGER NOT NULL "
                          "REFERENCES ECUST (ID), NOTE VARCHAR(40))"));
  const QString series = sqlite
                             ? QStringLiteral(
                                   "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s "
                                   "WHERE n < %1) SELECT n FROM s")
                             : QStringLiteral("SELECT n FROM generate_series(1, %1) AS s(n)");
  const QString word = QStringLiteral(
      "CASE n % 5 WHEN 0 THEN 'Garage' WHEN 1 THEN 'Builders' WHEN 2 THEN 'Mechanics' WHEN 3 "
      "THEN 'Depot' ELSE 'Workshop' END");
  Exec(db, QStringLiteral("INSERT INTO ECITY (ID, NAME) SELECT n, 'City ' || n FROM (%1) x")
               .arg(series.arg(1000)));
  Exec(db, QStringLiteral("INSERT INTO ECUST (ID, NAME, CITY_ID) SELECT n, %1 || ' ' || n, 1 + "
                          "n % 1000 FROM (%2) x")
               .arg(word, series.arg(rows)));
  Exec(db,
       QStringLiteral(
           "INSERT INTO EORDER (ID, CUST_ID, NOTE) SELECT n, 1 + (CAST(n AS BIGINT) * 7919) % %1, "
           "'order ' || n FROM (%2) x")
           .arg(rows)
           .arg(series.arg(rows)));
  if (!sqlite)
    for (const char* table : {"ECITY", "ECUST", "EORDER"})
      Exec(db, QStringLiteral("ANALYZE %1").arg(QLatin1String(table)));
  std::printf("  (made ECUST and EORDER with %d rows each in %.1f s)\n", rows,
              t.elapsed() / 1000.0);
}

bool Connect(TDBStruct& dbs, const QString& engine, int rows, QString& file) {
  const bool sqlite = engine == QLatin1String("sqlite");
  const QString dir = Env("STRANDIX_BENCH_DIR").isEmpty()
                          ? QStringLiteral("/tmp/strandix-edit-bench")
                          : Env("STRANDIX_BENCH_DIR");
  QDir().mkpath(dir);
  qputenv("STRANDIX_REGISTRY", QDir(dir).filePath(engine + "-registry.sqlite").toLocal8Bit());
  file = QDir(dir).filePath(QStringLiteral("edit-%1.sqlite").arg(rows));
  dbs.SetLoginPrompt(false);
  if (sqlite) {
    dbs.SetDriverName(QStringLiteral("STANDARD"));
    dbs.Params().setValue(QStringLiteral("PATH"), file);
  } else {
    if (Env("STRANDIX_PG_DB").isEmpty()) {
      std::printf("postgresql skipped: STRANDIX_PG_* not set\n");
      return false;
    }
    dbs.SetDriverName(QStringLiteral("POSTGRESQL"));
    dbs.Params().setValue(QStringLiteral("SERVER NAME"),
                          Env("STRANDIX_PG_HOST") + ":" + Env("STRANDIX_PG_PORT"));
    // The join benchmarks' database: ClientTime's psql reaches it.
    dbs.Params().setValue(QStringLiteral("DATABASE NAME"), QStringLiteral("strandix_join_bench"));
    dbs.Params().setValue(QStringLiteral("USER NAME"), Env("STRANDIX_PG_USER"));
    dbs.Params().setValue(QStringLiteral("PASSWORD"), Env("STRANDIX_PG_PASSWORD"));
  }
  dbs.TDatabase::SetConnected(true);
  EnsureData(dbs.Connection(), sqlite, rows);
  dbs.SetTables(dbs.ReadStructure());
  dbs.MarkLinkKeys();
  return true;
}

QString TableOf(TDBStruct& dbs, const char* name) {
  QStringList tables;
  dbs.GetTableList(tables);
  for (const QString& t : tables)
    if (t.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return dbs.DisplayToTableName(t);
  return QString::fromLatin1(name);
}

// The lookup's statement as the engine's client runs it for one screen,
// the values bound to its markers written in (the bench's own terms).
QString ScreenSql(const TStrandix& lookup) {
  QString sql = lookup.SentStatement();
  for (const QVariant& v : lookup.SentBindings()) {
    const qsizetype at = sql.indexOf(QLatin1Char('?'));
    if (at < 0) break;
    QString text = v.toString();
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    sql.replace(at, 1, QLatin1Char('\'') + text + QLatin1Char('\''));
  }
  return sql + QStringLiteral(" LIMIT %1").arg(kScreen);
}

// Times of the rounds of one measure, told as their minimum and median.
struct TRounds {
  QList<qint64> ns;
  void Add(qint64 value) { ns.append(value); }
  QString Text() const {
    if (ns.isEmpty()) return QStringLiteral("(none)");
    QList<qint64> sorted = ns;
    std::sort(sorted.begin(), sorted.end());
    if (sorted.first() < 0) return QStringLiteral("(client failed)");
    return QStringLiteral("min %1, median %2")
        .arg(Ms(sorted.first()), Ms(sorted[sorted.size() / 2]));
  }
};

int Rounds() {
  const int rounds = Env("STRANDIX_BENCH_ROUNDS").toInt();
  return rounds > 0 ? rounds : 5;
}

int RunOne(const QString& engine, int rows) {
  const bool sqlite = engine == QLatin1String("sqlite");
  TDBStruct dbs;
  QString file;
  if (!Connect(dbs, engine, rows, file)) return 0;
  QtBusy busy;
  SetBusy(&busy);
  TStrandix view;
  view.SetDBStruct(&dbs);
  view.SetShowTree(false);
  view.SetTableName(TableOf(dbs, "EORDER"));
  view.Table()->OrderFields.clear();
  TDataSetModel model;
  model.SetDataSet(&view);
  view.Open();
  view.SetRecNo(rows / 2);
  ReadScreen(view, model, rows / 2 - 1);
  const int rounds = Rounds();
  std::printf("%-10s %9d orders, %d customers; the form of order %s (row %d), %d rounds\n",
              qPrintable(engine), rows, rows, qPrintable(view.Fields(0)->AsString()), view.RecNo(),
              rounds);

  // STRANDIX_BENCH_SEARCH=0 leaves the searches out (to profile the opening).
  const QList<const char*> terms = Env("STRANDIX_BENCH_SEARCH") == QLatin1String("0")
                                       ? QList<const char*>()
                                       : QList<const char*>{"garage 4242", "99999"};
  TRounds ready, placed, totalled, clientScreen, clientPositioned, clientTotal;
  QList<TRounds> searched(terms.size()), clientSearched(terms.size());
  QString key;
  QList<int> found(terms.size());
  for (int round = 0; round < rounds; ++round) {
    QString screenSql, positionedSql, totalSql;
    QStringList searchSql;
    {
      QElapsedTimer t;
      t.start();
      TEditForm form(view, TEditMode::Update, QStringLiteral("UPDATE EORDER"));
      ready.Add(t.nsecsElapsed());
      TLookupSection* customer = form.Sections().value(0);
      if (!customer) {
        std::printf("  no customer section\n");
        return 1;
      }
      TDataSetModel lookupModel;
      lookupModel.SetDataSet(customer->LookupView());
      // The grid's place among all the rows, counted in the background.
      while (!customer->LookupView()->PositionKnown() && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      placed.Add(t.nsecsElapsed());
      // Its rows in all, counted on a connection of their own meanwhile.
      while (!customer->Total() && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      totalled.Add(t.nsecsElapsed());
      if (customer->Total() != std::optional<qint64>(rows))
        std::printf("  the customers counted %lld, not %d\n",
                    static_cast<long long>(customer->Total().value_or(-1)), rows);
      key = customer->MasterValues().value(0).toString();
      const TStrandix& lookup = *customer->LookupView();
      screenSql = ScreenSql(lookup);
      // The same work in the client: the customer's position (the rows
      // before it counted) and the screen from it.
      positionedSql =
          QStringLiteral(
              "SELECT COUNT(*) FROM ECUST t2 WHERE t2.ID < %1; %2 WHERE t2.ID >= %1 %3 LIMIT %4")
              .arg(key, lookup.QueryText(), lookup.Lists().OrderByText)
              .arg(kScreen);
      totalSql = TViewRowCount::CountStatement(lookup);
      for (int i = 0; i < terms.size(); ++i) {
        t.restart();
        customer->SearchBox()->setText(QString::fromLatin1(terms[i]));
        customer->Search(customer->SearchBox()->text());
        ReadScreen(*customer->LookupView(), lookupModel, 0);
        searched[i].Add(t.nsecsElapsed());
        found[i] = customer->LookupView()->RecordCount();
        searchSql << ScreenSql(*customer->LookupView());
      }
    }
    // The count first: a scan of every row just before the next form
    // would be measured with it.
    clientTotal.Add(ClientNs(sqlite, file, totalSql));
    clientScreen.Add(ClientNs(sqlite, file, screenSql));
    clientPositioned.Add(ClientNs(sqlite, file, positionedSql));
    for (int i = 0; i < terms.size(); ++i)
      clientSearched[i].Add(ClientNs(sqlite, file, searchSql[i]));
  }
  std::printf("  form ready, grid on customer %s:   %s\n", qPrintable(key),
              qPrintable(ready.Text()));
  std::printf("  (its place among the rows counted in the background by: %s)\n",
              qPrintable(placed.Text()));
  std::printf("  (%s same SELECT, LIMIT %d: %s)\n", sqlite ? "sqlite3" : "psql", kScreen,
              qPrintable(clientScreen.Text()));
  std::printf("  (client, the rows before it counted and the screen from it: %s)\n",
              qPrintable(clientPositioned.Text()));
  std::printf("  (its rows in all counted in the background by: %s; client, the same count: %s)\n",
              qPrintable(totalled.Text()), qPrintable(clientTotal.Text()));
  for (int i = 0; i < terms.size(); ++i)
    std::printf("  search \"%s\": %d rows fetched, screen shown: %s   (client: %s)\n", terms[i],
                found[i], qPrintable(searched[i].Text()), qPrintable(clientSearched[i].Text()));
  std::printf("  peak memory (VmHWM): %s\n", qPrintable(Mb(StatusKb("VmHWM"))));
  SetBusy(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  if (argc > 2) return RunOne(QString::fromLatin1(argv[1]), QString::fromLatin1(argv[2]).toInt());
  // One process per engine, so that each peak is its own.
  QStringList engines{QStringLiteral("sqlite")};
  if (!Env("STRANDIX_PG_DB").isEmpty()) engines << QStringLiteral("postgresql");
  for (const QString& e : engines) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QCoreApplication::applicationFilePath(), {e, QStringLiteral("1000000")});
    p.waitForFinished(-1);
  }
  return 0;
}
