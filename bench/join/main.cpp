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
//                                     at 100,000 and 1,000,000 rows, rows let go
//                                     fetched again by seeks and by position alone
//   bench_join sqlite|postgresql ROWS [position]
//                                     one engine and size (by position alone)
//
// The SQLite files go to $STRANDIX_BENCH_DIR (default /tmp/strandix-join-bench)
// and are kept for the next run; PostgreSQL uses the database
// strandix_join_bench, reloaded when it holds another size.
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>

#include "bench/join/JoinData.h"
#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "platform/data/DataSetModel.h"
#include "platform/seam/Busy.h"
#include "platform/ui/qt/Application.h"
#include "platform/ui/qt/BusyWindow.h"

using namespace strandix;
using namespace strandix::bench;

namespace {

int RunOne(const QString& engine, int rows, bool byPosition) {
  const bool sqlite = engine == QLatin1String("sqlite");
  TDBStruct dbs;
  QString file;
  if (!ConnectJoinData(dbs, engine, rows, file)) return 0;

  // Database work on a thread of its own, as in the main window.
  QtBusy busy;
  SetBusy(&busy);
  TStrandix view;
  view.SetRowSeek(!byPosition);
  view.SetDBStruct(&dbs);
  view.SetShowTree(false);
  ChooseSale(view, dbs);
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
  const int seeks = view.RowSeeks();
  const QString sql = view.SentStatement().trimmed();
  const QString client = ClientTime(sqlite, file, sql);
  view.Close();
  view.SetDBStruct(nullptr);
  SetBusy(nullptr);

  std::printf("%-10s %9d rows, %d columns, last row reached: %d, rows let go fetched again %s\n",
              qPrintable(engine), rows, columns, lastRow,
              byPosition ? "by position alone" : "by seeks");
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
  std::printf("  statements that fetched rows by a seek: %d\n", seeks);
  std::printf("  statement: %s\n", qPrintable(sql.left(300)));
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  if (argc > 2)
    return RunOne(QString::fromLatin1(argv[1]), QString::fromLatin1(argv[2]).toInt(),
                  argc > 3 && qstrcmp(argv[3], "position") == 0);
  QStringList engines{QStringLiteral("sqlite")};
  if (!Env("STRANDIX_PG_DB").isEmpty()) engines << QStringLiteral("postgresql");
  for (const QString& e : engines)
    for (const int rows : {100000, 1000000})
      for (const QString& mode : {QStringLiteral("seek"), QStringLiteral("position")}) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QCoreApplication::applicationFilePath(), {e, QString::number(rows), mode});
        p.waitForFinished(-1);
      }
  return 0;
}
