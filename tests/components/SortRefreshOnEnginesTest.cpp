// Sorting a view from a grid it owns, and the refresh that comes back to the
// record, on each engine: the ORDER BY as each writes it, the rows fetched
// again by position in that order (a window of three small blocks), and
// the search for the record, also where its key holds a null or where it
// vanished meanwhile.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <tuple>

#include "components/model/StrandixError.h"
#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/ui/qt/DBGrid.h"
#include "tests/common/GridClicks.h"
#include "tests/common/QStringPrinting.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/components/FreshEngineDatabase.h"

namespace strandix::testing {
namespace {

// At 120 rows the table is four times the 30-row window set in SetUp, so reading every row in
// Ids() makes the view fetch rows it does not hold.
constexpr int kRows = 120;

// sdet row i: its master 1 + i % 5, whose name runs the other way (m5 .. m1).
int MasterOf(int i) { return 1 + i % 5; }
// Master 1 is named "m5" and master 5 "m1", so sorting by name turns the master-id order around.
// For example, row 3 has master 4, which is named "m2".
QString MasterName(int master) { return QStringLiteral("m%1").arg(6 - master); }
int GroupOf(int i) { return i % 7; }
// The label is 121 - i, zero-padded to three digits: row 1 gets "L120" and row 120 gets "L001".
// The padding keeps text order equal to number order, so labels ascend as ids descend.
QString LabelOf(int i) { return QStringLiteral("L%1").arg(kRows + 1 - i, 3, 10, QLatin1Char('0')); }

class SortRefreshOnEngines : public ::testing::TestWithParam<TDbEngine> {
 protected:
  void SetUp() override {
    engine_ = GetParam();
    STRANDIX_REQUIRE_DB_ENGINE(engine_, facts);
    qputenv("STRANDIX_REGISTRY", dir_.filePath("registry.sqlite").toLocal8Bit());
    // A failed connection records a fatal failure, and the check after this call returns before
    // any DDL runs.
    ConnectFreshDatabase(engine_, facts, QStringLiteral("strandix_sorting"), dir_.path(), dbs_);
    if (HasFatalFailure()) return;
    // N() writes each name the way the engine's DDL needs it. snokey has no primary key, so the
    // second test's record can only be identified by all of its values.
    RunDdl(dbs_, {"CREATE TABLE " + N("smast") + " (" + N("id") +
                      " INTEGER NOT NULL PRIMARY KEY, " + N("name") + " VARCHAR(20))",
                  "CREATE TABLE " + N("sdet") + " (" + N("id") + " INTEGER NOT NULL PRIMARY KEY, " +
                      N("mast_id") + " INTEGER REFERENCES " + N("smast") + " (" + N("id") + "), " +
                      N("grp") + " INTEGER, " + N("label") + " VARCHAR(20))",
                  "CREATE TABLE " + N("snokey") + " (" + N("k") + " INTEGER, " + N("label") +
                      " VARCHAR(20))"});
    if (HasFatalFailure()) return;
    // The masters go in first because sdet.mast_id references smast.
    for (int c = 1; c <= 5; ++c) InsertRow(dbs_, N("smast"), {c, MasterName(c)});
    for (int i = 1; i <= kRows; ++i)
      InsertRow(dbs_, N("sdet"), {i, MasterOf(i), GroupOf(i), LabelOf(i)});
    // No key: every third label is null, k runs through 0 .. 29 out of turn.
    for (int i = 1; i <= 30; ++i)
      InsertRow(dbs_, N("snokey"),
                {i * 7 % 30, i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("n%1").arg(i))});
    // The structure is read only after the tables exist and are filled, and link keys are marked
    // only after SetTables has given the structure its tables.
    dbs_.SetTables(dbs_.ReadStructure());
    dbs_.MarkLinkKeys();
    view_.SetDBStruct(&dbs_);
    // The view fetches 10 rows per block and holds at most 30, so position 95 lies outside the
    // first window.
    view_.SetBlockRows(10);
    view_.SetWindowRows(30);
    source_.SetDataSet(&view_);
    grid_.SetDataSource(&source_);
    grid_.resize(900, 300);
    grid_.show();
    // By the time the view attaches to the grid, the grid already has its data source.
    view_.AttachGrid(&grid_);
    // These counters show how often a sort reopens the view. Each step below expects exactly one
    // open.
    view_.OnBeforeOpen = [this](TDataSet*) { ++beforeOpen_; };
    view_.OnAfterOpen = [this](TDataSet*) { ++afterOpen_; };
  }
  void TearDown() override {
    // The view is closed and unlinked from the data source and the structure before the members
    // are destroyed.
    view_.Close();
    source_.SetDataSet(nullptr);
    view_.SetDBStruct(nullptr);
    qunsetenv("STRANDIX_REGISTRY");
  }
  QString N(const char* name) const { return DdlName(engine_, QString::fromLatin1(name)); }
  int Position(const char* key) {
    // A key that is missing gives -1; the failure is recorded, but -1 is still returned.
    const int position = int(view_.ColumnKeys().indexOf(QLatin1String(key)));
    EXPECT_GE(position, 0) << key;
    return position;
  }
  // The field's text is converted to a number, so a null or non-numeric value reads as 0.
  int CurrentInt(const char* key) { return view_.Fields(Position(key))->AsString().toInt(); }
  // The ids of every row, read as the grid would, by position.
  QList<int> Ids() {
    QList<int> ids;
    // The current position is restored after the scan, so reading every row leaves the record
    // where it was.
    const int at = view_.RecNo();
    for (int r = 1; r <= kRows; ++r) {
      view_.SetRecNo(r);
      ids << CurrentInt("t1.id");
    }
    view_.SetRecNo(at);
    return ids;
  }
  // IdsBy builds the expected order on the client. Each key tuple ends in the id, which makes the
  // order total despite std::sort being unstable; this assumes the engines also break ties by id.
  template <typename Key>
  static QList<int> IdsBy(Key key) {
    QList<int> ids;
    for (int i = 1; i <= kRows; ++i) ids << i;
    std::sort(ids.begin(), ids.end(), [&](int a, int b) { return key(a) < key(b); });
    return ids;
  }

  TDbEngine engine_ = TDbEngine::SQLite;
  QTemporaryDir dir_;
  TDBStruct dbs_;
  TStrandix view_;
  TDataSource source_;
  TDBGrid grid_;
  TScriptedDialogsScope scope_;
  int beforeOpen_ = 0, afterOpen_ = 0;
};

TEST_P(SortRefreshOnEngines, DoubleClicksSortAndTheRefreshComesBackToTheRecord) {
  view_.SetTableName(QStringLiteral("sdet"));
  view_.Open();
  ASSERT_TRUE(view_.Active());
  ASSERT_TRUE(view_.RowsBounded());
  view_.SetRecNo(95);
  ASSERT_EQ(CurrentInt("t1.id"), 95);
  const char* name = "t2.name";
  const char* grp = "t1.grp";
  const char* label = "t1.label";
  const auto byName = [](int i) { return std::tuple(MasterName(MasterOf(i)), i); };
  const auto byNameGroup = [](int i) { return std::tuple(MasterName(MasterOf(i)), GroupOf(i), i); };
  // Labels run against the ids.
  const auto byLabelDescending = [](int i) { return std::tuple(i); };
  const auto byLabel = [](int i) { return std::tuple(-i); };

  struct TStep {
    const char* what;
    bool title;
    const char* key;
    Qt::KeyboardModifiers keys;
    QStringList sortList;
    bool descending;
    QList<int> ids;
  };
  // The steps build on each other: each one starts from the sort list and direction that the
  // previous step left behind.
  const QList<TStep> steps = {
      {"a master's column", true, name, {}, {name}, false, IdsBy(byName)},
      {"Ctrl adds the table's own",
       false,
       grp,
       Qt::ControlModifier,
       {name, grp},
       false,
       IdsBy(byNameGroup)},
      {"Ctrl on a later column appends it again",
       false,
       grp,
       Qt::ControlModifier,
       {name, grp, grp},
       false,
       IdsBy(byNameGroup)},
      {"Ctrl on the first column turns the order over",
       true,
       name,
       Qt::ControlModifier,
       {name, grp, grp},
       true,
       IdsBy(byNameGroup)},
      {"plain sorts by one column, still descending",
       false,
       label,
       {},
       {label},
       true,
       IdsBy(byLabelDescending)},
      {"Ctrl on the only column turns it back",
       true,
       label,
       Qt::ControlModifier,
       {label},
       false,
       IdsBy(byLabel)},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.what);
    // The counters are reset for each step, so the checks count only the reopen caused by this
    // double-click.
    beforeOpen_ = afterOpen_ = 0;
    if (step.title)
      DblClickTitle(&grid_, Position(step.key), step.keys);
    else
      DblClickCell(&grid_, Position(step.key), step.keys);
    EXPECT_EQ(view_.SortList().Items(), step.sortList);
    EXPECT_EQ(view_.Table()->OrderDesc, step.descending);
    EXPECT_EQ(beforeOpen_, 1);
    EXPECT_EQ(afterOpen_, 1);
    EXPECT_EQ(CurrentInt("t1.id"), 95) << "back on the record";
    // The record number is the 1-based position of id 95 in the expected order.
    EXPECT_EQ(view_.RecNo(), step.ids.indexOf(95) + 1);
    EXPECT_EQ(grid_.SelectedIndex(), GridColumnOfField(&grid_, Position(step.key)));
    // On failure, the message shows the ORDER BY that the engine was given.
    EXPECT_EQ(Ids(), step.ids) << view_.OrderByText().toStdString();
  }
  // After the last step only the label column carries a sort mark, and it is ascending.
  EXPECT_EQ(view_.SortMarks(), (QList<std::pair<int, bool>>{{Position(label), false}}));

  // A Ctrl that went down on the grid and came up elsewhere adds nothing.
  QTest::keyPress(&grid_, Qt::Key_Control, Qt::ControlModifier);
  // The key press reaches the grid, but no release does, so only the view's flag records the Ctrl.
  EXPECT_TRUE(view_.CtrlHeld);
  DblClickCell(&grid_, Position(grp));
  // A double-click without the modifier replaces the list and clears the held flag.
  EXPECT_EQ(view_.SortList().Items(), QStringList{QLatin1String(grp)});
  EXPECT_FALSE(view_.CtrlHeld);
}

TEST_P(SortRefreshOnEngines, AKeyWithANullIsFoundAgainAndAVanishedRecordIsNotPretended) {
  // No primary key: the record is known by all its values, a null among them.
  view_.SetTableName(QStringLiteral("snokey"));
  view_.Open();
  ASSERT_TRUE(view_.Active());
  int row = 1;
  // For i = 1..30, k = i*7 % 30 gives each of 0..29 once, because 7 and 30 share no factor. The
  // null labels (i a multiple of 3) fall on k = 21, 12, 3, 24, 15, 6, 27, 18, 9, 0, so a row with
  // a null label and k > 20 exists in any order.
  for (; row <= 30; ++row) {
    view_.SetRecNo(row);
    if (view_.Fields(Position("t1.label"))->IsNull() && CurrentInt("t1.k") > 20) break;
  }
  // If the loop ran to 31, no row matched.
  ASSERT_LE(row, 30);
  const int k = CurrentInt("t1.k");
  // Sorting by label reopens the view. The record can only be found again by comparing all of its
  // values, null included.
  DblClickCell(&grid_, Position("t1.label"));
  ASSERT_EQ(view_.SortList().Items(), QStringList{QStringLiteral("t1.label")});
  EXPECT_EQ(CurrentInt("t1.k"), k);
  EXPECT_TRUE(view_.Fields(Position("t1.label"))->IsNull());
  // An empty note means the record was found again.
  EXPECT_TRUE(view_.RefreshNote().isEmpty());

  // Gone meanwhile: a server's rows are searched to the end, and the grid
  // stays on the first row, saying so; a desktop database's Locate fails.
  RunDdl(dbs_,
         {"DELETE FROM " + N("snokey") + " WHERE " + N("k") + QStringLiteral(" = %1").arg(k)});
  int refreshed = 0;
  view_.OnRefreshTable = [&](QObject*) { ++refreshed; };
  afterOpen_ = 0;
  // SQLite raises the error and does not reopen. The server engines reopen and report in the
  // refresh note.
  if (engine_ == TDbEngine::SQLite) {
    try {
      view_.SortByColumn(Position("t1.k"), false);
      ADD_FAILURE() << "no error";
    } catch (const EStrandixError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Unable to locate the record"));
    }
    EXPECT_EQ(refreshed, 0);
    EXPECT_EQ(afterOpen_, 0);
  } else {
    view_.SortByColumn(Position("t1.k"), false);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(afterOpen_, 1);
    EXPECT_TRUE(view_.RefreshNote().contains(QStringLiteral("snokey")))
        << view_.RefreshNote().toStdString();
  }
  EXPECT_TRUE(view_.Active());
  EXPECT_FALSE(view_.Refreshing);
  // Row 0 was not deleted, because the deleted k is above 20, so it comes first when sorted by k.
  EXPECT_EQ(view_.RecNo(), 1);
  EXPECT_EQ(CurrentInt("t1.k"), 0) << "the first row, in the new order";
}

INSTANTIATE_TEST_SUITE_P(EachEngine, SortRefreshOnEngines,
                         ::testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL,
                                           TDbEngine::MariaDB, TDbEngine::Firebird),
                         [](const auto& info) { return std::string(DbEngineName(info.param)); });

}  // namespace
}  // namespace strandix::testing
