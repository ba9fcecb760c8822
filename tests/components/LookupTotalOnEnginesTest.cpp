// The rows in all of a record edit form's lookup grid, on each engine: counted
// in the background each time the grid's rows open, the grid's rows and its
// scroll bar grown to them, a newer search's total never overwritten by the
// count it replaced, the last row reached by dragging the scroll bar and by
// Ctrl+End on a master larger than the grid's row window, and a count that
// fails said in the section while the grid stays usable.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>

#include "components/editing/EditForm.h"
#include "components/editing/LookupSection.h"
#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "components/view/ViewRowCount.h"
#include "platform/ui/qt/DBGrid.h"
#include "tests/common/QStringPrinting.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/components/FreshEngineDatabase.h"

namespace strandix::testing {
namespace {

constexpr int kCustomers = 600;
// A row window far smaller than the master, so that the end of it is
// never at hand before it is asked for.
constexpr int kBlock = 50;
constexpr int kWindow = 150;
constexpr int kWaitMs = 10000;

// Names that sort as the keys do, so either order puts customer 600 last.
QString CustomerName(int id) {
  return QStringLiteral("Customer %1").arg(id, 4, 10, QLatin1Char('0'));
}

class LookupTotalOnEngines : public ::testing::TestWithParam<TDbTarget> {
 protected:
  void SetUp() override {
    const TDbTarget target = GetParam();
    engine_ = target.engine;
    odbc_ = target.odbc;
    STRANDIX_REQUIRE_DB_TARGET(target, facts);
    qputenv("STRANDIX_REGISTRY", dir_.filePath("registry.sqlite").toLocal8Bit());
    ConnectFreshDatabase(target, facts,
                         odbc_ ? QStringLiteral("strandix_odbc_lookup_total")
                               : QStringLiteral("strandix_lookup_total"),
                         dir_.path(), dbs_);
    if (HasFatalFailure()) return;
    RunDdl(dbs_, {"CREATE TABLE " + N("tcust") + " (" + N("id") +
                      " INTEGER NOT NULL PRIMARY KEY, " + N("name") + " VARCHAR(30) NOT NULL)",
                  "CREATE TABLE " + N("tord") + " (" + N("id") + " INTEGER NOT NULL PRIMARY KEY, " +
                      N("cust_id") + " INTEGER NOT NULL REFERENCES " + N("tcust") + " (" + N("id") +
                      "), " + N("note") + " VARCHAR(40))"});
    if (HasFatalFailure()) return;
    for (int i = 1; i <= kCustomers; ++i) InsertRow(dbs_, N("tcust"), {i, CustomerName(i)});
    InsertRow(dbs_, N("tord"), {1, 450, QStringLiteral("an order")});
    dbs_.SetTables(dbs_.ReadStructure());
    dbs_.MarkLinkKeys();
    view_.SetDBStruct(&dbs_);
    view_.SetPopupMenu(&menu_);
    view_.SetNRecordsAdd(5);
    view_.SetTableName(QStringLiteral("tord"));
    view_.Open();
  }
  void TearDown() override {
    view_.Close();
    view_.SetDBStruct(nullptr);
    qunsetenv("STRANDIX_REGISTRY");
  }
  QString N(const char* name) const { return DdlName(engine_, QString::fromLatin1(name)); }
  // The customers whose name holds term, as the engine counts them.
  qint64 CustomersHolding(const QString& term) {
    std::unique_ptr<TCursor> c = dbs_.OpenCursor("SELECT COUNT(*) FROM " + N("tcust") + " WHERE " +
                                                 N("name") + " LIKE '%" + term + "%'");
    QVector<QVariant> row;
    const bool found = c->fetch(row);
    c->close();
    return found ? row[0].toLongLong() : -1;
  }
  static bool WaitForTotal(TLookupSection* section) {
    return QTest::qWaitFor([&] { return section->Total().has_value(); }, kWaitMs);
  }
  // The section's rows opened again in a small row window.
  static void Reopen(TLookupSection* section) {
    TStrandix* rows = section->LookupView();
    rows->Close();
    rows->SetBlockRows(kBlock);
    rows->SetWindowRows(kWindow);
    section->Search(QString());
  }

  TDbEngine engine_ = TDbEngine::SQLite;
  bool odbc_ = false;
  QTemporaryDir dir_;
  TDBStruct dbs_;
  QMenu menu_;
  TStrandix view_;
  TScriptedDialogsScope scope_;
};

// The form stands on the order's customer at once; its place and the rows
// in all arrive after, the grid's rows and scroll range grow to them, and
// the grid still stands on the customer. Each search counts its own rows:
// a count replaced by a newer search (its result already on its way) is
// dropped, and the grid's rows follow the newest.
TEST_P(LookupTotalOnEngines, TheTotalArrivesAndFollowsEachSearch) {
  TEditForm form(view_, TEditMode::Update, QStringLiteral("UPDATE tord"));
  TLookupSection* customer = form.Sections().value(0);
  ASSERT_NE(customer, nullptr);
  TStrandix* rows = customer->LookupView();
  TDBGrid* grid = customer->Grid();
  form.show();
  const int readBefore = grid->model()->rowCount();
  const int rangeBefore = grid->verticalScrollBar()->maximum();
  ASSERT_TRUE(WaitForTotal(customer)) << customer->TotalLabel()->text().toStdString();
  EXPECT_EQ(customer->Total(), std::optional<qint64>(kCustomers));
  EXPECT_TRUE(QTest::qWaitFor([&] { return rows->PositionKnown(); }, kWaitMs));
  EXPECT_EQ(customer->MasterValues().value(0).toInt(), 450) << "still on the order's customer";
  EXPECT_EQ(rows->RecNo(), 450);
  EXPECT_TRUE(QTest::qWaitFor([&] { return grid->model()->rowCount() == kCustomers; }, kWaitMs));
  if (readBefore < kCustomers) {
    EXPECT_GT(grid->verticalScrollBar()->maximum(), rangeBefore);
  }
  EXPECT_EQ(customer->TotalLabel()->text(), QStringLiteral("600 in all"));
  EXPECT_FALSE(customer->Changed()) << "a count picks nothing";

  Reopen(customer);
  struct TCase {
    const char* term;
    qint64 total;
  };
  // Fewer rows than a block are all read at once: their total needs no count.
  const TCase cases[] = {{"1", CustomersHolding(QStringLiteral("1"))},
                         {"0005", 1},
                         {"00", CustomersHolding(QStringLiteral("00"))},
                         {"", kCustomers}};
  for (const TCase& c : cases) {
    customer->SearchBox()->setText(QString::fromLatin1(c.term));
    customer->Search(customer->SearchBox()->text());
    ASSERT_TRUE(WaitForTotal(customer)) << c.term;
    EXPECT_EQ(customer->Total(), std::optional<qint64>(c.total)) << c.term;
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->model()->rowCount() == c.total; }, kWaitMs))
        << c.term << ": " << grid->model()->rowCount();
  }

  // Two searches with no event between them: the first one's count is
  // still to report when the second starts its own.
  customer->Search(QString());
  customer->Search(QStringLiteral("1"));
  ASSERT_TRUE(WaitForTotal(customer));
  QTest::qWait(300);
  EXPECT_EQ(customer->Total(), std::optional<qint64>(cases[0].total));
  EXPECT_EQ(grid->model()->rowCount(), cases[0].total);
  EXPECT_EQ(customer->TotalLabel()->text(),
            QStringLiteral("%1 in all").arg(QLocale::system().toString(cases[0].total)));

  // A refresh (as a sort of the grid makes) reads the rows again, quietly:
  // their total is told again.
  QSignalSpy counted(customer->RowCount(), &TViewRowCount::counted);
  rows->RefreshTable();
  ASSERT_TRUE(!counted.isEmpty() || counted.wait(kWaitMs));
  EXPECT_EQ(counted.last().first().toLongLong(), cases[0].total);
  EXPECT_EQ(customer->Total(), std::optional<qint64>(cases[0].total));
  EXPECT_EQ(grid->model()->rowCount(), cases[0].total);
}

// Past the row window: the scroll bar dragged to its end shows the last
// customer, and Ctrl+End stands on it.
TEST_P(LookupTotalOnEngines, TheLastRowIsReachedByDragAndByCtrlEnd) {
  TEditForm form(view_, TEditMode::Insert, QStringLiteral("INSERT INTO tord"));
  TLookupSection* customer = form.Sections().value(0);
  ASSERT_NE(customer, nullptr);
  TStrandix* rows = customer->LookupView();
  TDBGrid* grid = customer->Grid();
  form.show();
  Reopen(customer);
  ASSERT_TRUE(WaitForTotal(customer));
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid->model()->rowCount() == kCustomers; }, kWaitMs));
  ASSERT_FALSE(rows->RowAtHand(kCustomers - 1));

  // The thumb held at the bottom while the grid lays out its grown range.
  QScrollBar* bar = grid->verticalScrollBar();
  const int last = kCustomers - 1;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        bar->setValue(bar->maximum());
        return grid->rowAt(grid->viewport()->height() - 2) == last && rows->RowAtHand(last);
      },
      kWaitMs))
      << grid->rowAt(grid->viewport()->height() - 2) << " of " << grid->model()->rowCount()
      << ", bar " << bar->value() << "/" << bar->maximum();
  QStringList lastRow;
  for (int column = 0; column < grid->model()->columnCount(); ++column)
    lastRow << grid->model()->data(grid->model()->index(last, column)).toString();
  EXPECT_TRUE(lastRow.contains(CustomerName(kCustomers)))
      << lastRow.join(QLatin1Char('|')).toStdString();
  EXPECT_LE(rows->RowCache().HeldRows(), kWindow + kBlock);

  bar->setValue(0);
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(rows->RecNo(), kCustomers);
  EXPECT_EQ(customer->MasterValues().value(0).toInt(), kCustomers);
  EXPECT_EQ(grid->currentIndex().row(), last);
  EXPECT_TRUE(customer->Changed()) << "the person went to that row";
}

// The counting connection cannot be made (the database it was made like is
// gone from the parameters, as when the server takes no more connections):
// the section says the count failed and why, and the grid goes on as before
// its total was known.
TEST_P(LookupTotalOnEngines, ACountThatFailsIsSaidAndLeavesTheGridUsable) {
  TEditForm form(view_, TEditMode::Insert, QStringLiteral("INSERT INTO tord"));
  TLookupSection* customer = form.Sections().value(0);
  ASSERT_NE(customer, nullptr);
  TStrandix* rows = customer->LookupView();
  TDBGrid* grid = customer->Grid();
  form.show();
  ASSERT_TRUE(WaitForTotal(customer));

  const TParams kept = dbs_.Params();
  const bool file = engine_ == TDbEngine::SQLite || engine_ == TDbEngine::Firebird;
  const QString param = engine_ == TDbEngine::Firebird           ? QStringLiteral("SERVER NAME")
                        : engine_ == TDbEngine::SQLite && !odbc_ ? QStringLiteral("PATH")
                                                                 : QStringLiteral("DATABASE NAME");
  dbs_.Params().setValue(param, file ? dir_.filePath(QStringLiteral("no-such-folder/none.db"))
                                     : QStringLiteral("strandix_no_such_database"));
  Reopen(customer);
  const bool said = QTest::qWaitFor(
      [&] { return customer->TotalLabel()->text() == QStringLiteral("count failed"); }, kWaitMs);
  dbs_.Params() = kept;
  ASSERT_TRUE(said) << customer->TotalLabel()->text().toStdString();
  EXPECT_FALSE(customer->Total().has_value());
  const QString why = customer->TotalLabel()->toolTip();
  EXPECT_TRUE(why.startsWith(QStringLiteral("Cannot count the rows of tcust: ")))
      << why.toStdString();
  auto* pick = form.findChild<QLabel*>(QStringLiteral("Picktcust"));
  ASSERT_NE(pick, nullptr);
  EXPECT_TRUE(pick->text().contains(why)) << pick->text().toStdString();

  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(rows->RecNo(), kCustomers);
  EXPECT_EQ(customer->MasterValues().value(0).toInt(), kCustomers);
  customer->SearchBox()->setText(QStringLiteral("0042"));
  customer->Search(customer->SearchBox()->text());
  EXPECT_EQ(rows->RecordCount(), 1);
  EXPECT_EQ(customer->MasterValues().value(0).toInt(), 42);
  ASSERT_TRUE(WaitForTotal(customer)) << "a search's own total comes again";
  EXPECT_EQ(customer->Total(), std::optional<qint64>(1));
  EXPECT_FALSE(pick->text().contains(why)) << pick->text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, LookupTotalOnEngines, EveryDbTarget(), DbTargetCaseName);

}  // namespace
}  // namespace strandix::testing
