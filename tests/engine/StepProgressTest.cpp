// Work of counted steps where a database's work runs (the structure read
// builds its tables there): the busy indicator says how far it got, the
// caller hears of the steps on its own thread, and Cancel stops the work
// between two steps. Bounds catch a hang; they time nothing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>

#include "platform/engine/Cancel.h"
#include "platform/engine/Database.h"
#include "platform/engine/Worker.h"
#include "platform/seam/Dialogs.h"
#include "tests/common/ScriptedBusy.h"
#include "tests/engine/EngineFixture.h"

namespace strandix::testing {
namespace {

// Twelve steps of 100 ms: long enough for the indicator to show.
void TwelveSlowSteps(const QList<TCatalogueTable>&) {
  for (int i = 1; i <= 12; ++i) {
    if (CancelRequested()) Abort();
    QThread::msleep(100);
    ReportProgress(i, 12);
  }
}

struct TStepsSeen {
  QList<int> done;
  bool offTheCallersThread = false;
  TStepReport report() {
    return [this](int d, int total) {
      if (QThread::currentThread() != QCoreApplication::instance()->thread())
        offTheCallersThread = true;
      done << d;
      return QStringLiteral("table %1 of %2").arg(d).arg(total);
    };
  }
};

TEST(StepProgress, IndicatorAndCallerFollowTheSteps) {
  TScriptedBusyScope busy;  // the database's work runs on its own thread
  STRANDIX_OPEN_ENGINE(Engine::SQLite, db);
  TStepsSeen seen;
  db->ReadCatalogue(&TwelveSlowSteps, seen.report());
  EXPECT_FALSE(seen.offTheCallersThread);
  ASSERT_FALSE(seen.done.isEmpty());
  EXPECT_EQ(seen.done.last(), 12) << "the last step always arrives";
  EXPECT_TRUE(std::is_sorted(seen.done.begin(), seen.done.end()));
  ASSERT_FALSE(busy.busy.shown().isEmpty());
  EXPECT_EQ(busy.busy.shown().first(), "Reading the structure of the STANDARD database");
  ASSERT_FALSE(busy.busy.steps().isEmpty()) << "the indicator was told no step";
  EXPECT_EQ(busy.busy.steps().last(), "table 12 of 12");
  EXPECT_EQ(busy.busy.lastDone(), 12);
  EXPECT_EQ(busy.busy.lastTotal(), 12);
}

TEST(StepProgress, InPlaceTheCallerHearsEveryStep) {
  STRANDIX_OPEN_ENGINE(Engine::SQLite, db);  // no indicator: work runs in place
  TStepsSeen seen;
  db->ReadCatalogue(&TwelveSlowSteps, seen.report());
  EXPECT_EQ(seen.done, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(StepProgress, CancelStopsBetweenSteps) {
  TScriptedBusyScope busy;
  STRANDIX_OPEN_ENGINE(Engine::SQLite, db);
  busy.busy.pressCancel();
  int steps = 0;
  QElapsedTimer clock;
  clock.start();
  EXPECT_THROW(db->ReadCatalogue(
                   [&steps](const QList<TCatalogueTable>&) {
                     for (int i = 1; i <= 600; ++i) {  // a minute unless cancelled
                       if (CancelRequested()) Abort();
                       QThread::msleep(100);
                       steps = i;
                       ReportProgress(i, 600);
                     }
                   },
                   {}),
               EAbort);
  EXPECT_LT(clock.elapsed(), 20000);
  EXPECT_LT(steps, 600);
  EXPECT_EQ(busy.busy.cancelsPressed(), 1);
  // The connection takes the next work.
  EXPECT_NO_THROW(db->ReadTableNames());
}

}  // namespace
}  // namespace strandix::testing
