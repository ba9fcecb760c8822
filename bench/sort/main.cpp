// The four-table join of bench_join (SALE with its customer, representative
// and product) re-sorted as a person re-sorts the grid, with the cursor on
// the middle row (and then on the next-to-last, whose amount is the
// largest): by a master's column (the customer's name), then by a
// column of SALE's own (its amount). For each, the time from the
// double-click until the grid's screen shows the same record again, beside
// the engine's own client running the re-sorted SELECT in full into
// /dev/null, and the peak memory. As in the main window, the record is
// stood on before its place among the rows is counted (in the background;
// the time until then is told too); STRANDIX_BENCH_POSITION=0 counts it
// first, as before. Prints figures; asserts nothing.
//
//   bench_sort                        SQLite, and PostgreSQL when STRANDIX_PG_* are set,
//                                     at 1,000,000 rows
//   bench_sort sqlite|postgresql ROWS one engine and size
//
// The data is bench_join's, in the same places.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>

#include "bench/join/JoinData.h"
#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Field.h"
#include "platform/seam/Busy.h"
#include "platform/ui/qt/Application.h"
#include "platform/ui/qt/BusyWindow.h"

using namespace strandix;
using namespace strandix::bench;

namespace {

// The column of the view whose key ends in field, of the root (t1) or of
// a master's alias.
int ColumnOf(const TStrandix& view, const QString& field, bool own) {
  const QStringList& keys = view.ColumnKeys();
  for (int i = 0; i < keys.size(); ++i)
    if (keys[i].endsWith(QLatin1Char('.') + field, Qt::CaseInsensitive) &&
        keys[i].startsWith(QLatin1String("t1.")) == own)
      return i;
  return -1;
}

int RunOne(const QString& engine, int rows) {
  const bool sqlite = engine == QLatin1String("sqlite");
  TDBStruct dbs;
  QString file;
  if (!ConnectJoinData(dbs, engine, rows, file)) return 0;

  QtBusy busy;
  SetBusy(&busy);
  TStrandix view;
  view.SetDBStruct(&dbs);
  view.SetShowTree(false);
  view.SetPositionInBackground(Env("STRANDIX_BENCH_POSITION") != QLatin1String("0"));
  ChooseSale(view, dbs);
  // Each run starts from the order of the key.
  view.Table()->OrderFields.clear();
  view.Table()->OrderDesc = false;
  TDataSetModel model;
  model.SetDataSet(&view);
  view.Open();
  ReadScreen(view, model, 0);
  // The middle row, as asked; and the next-to-last row, whose amount is the
  // largest, so that the search for it reads nearly every row.
  for (const int row : {rows / 2, rows - 1}) {
    view.Table()->OrderFields.clear();
    view.Table()->OrderDesc = false;
    view.SortByColumn(ColumnOf(view, QStringLiteral("ID"), true), false);
    // SetRecNo counts from the first row at hand until the place is known.
    while (!view.PositionKnown()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    view.SetRecNo(row);
    ReadScreen(view, model, row - 1);
    const QString id = view.Fields(0)->AsString();
    std::printf("%-10s %9d rows, %d columns, cursor on row %d (SALE %s)\n", qPrintable(engine),
                rows, view.FieldCount(), view.RecNo(), qPrintable(id));
    struct TSort {
      const char* what;
      int column;
    };
    const TSort sorts[] = {
        {"by the customer's name (a master)", ColumnOf(view, QStringLiteral("NAME"), false)},
        {"by the amount (SALE's own)", ColumnOf(view, QStringLiteral("AMOUNT"), true)},
    };
    for (const TSort& sort : sorts) {
      if (sort.column < 0) {
        std::printf("  %s: no such column\n", sort.what);
        continue;
      }
      QElapsedTimer t;
      t.start();
      view.SortByColumn(sort.column, false);
      ReadScreen(view, model, view.RecNo() - 1);
      const qint64 back = t.nsecsElapsed();
      while (!view.PositionKnown() && t.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      const qint64 placed = t.nsecsElapsed();
      const bool same = view.Fields(0)->AsString() == id;
      const QString client = ClientTime(sqlite, file, view.SentStatement().trimmed());
      std::printf(
          "  %s: back on the record (row %d%s) in %s (its place counted by %s)   engine "
          "client, full SELECT: %s\n",
          sort.what, view.RecNo(), same ? "" : ", NOT THE SAME RECORD", qPrintable(Ms(back)),
          qPrintable(Ms(placed)), qPrintable(client));
      std::printf("    peak memory %s, resident %s\n", qPrintable(Mb(StatusKb("VmHWM"))),
                  qPrintable(Mb(StatusKb("VmRSS"))));
      std::fflush(stdout);
    }
  }
  view.Close();
  view.SetDBStruct(nullptr);
  SetBusy(nullptr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  if (argc > 2) return RunOne(QString::fromLatin1(argv[1]), QString::fromLatin1(argv[2]).toInt());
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
