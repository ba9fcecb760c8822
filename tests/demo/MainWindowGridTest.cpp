// The grid and what surrounds it, as a person sees them in the shown window:
// a re-query while scrolled sideways shows its rows at once on the column
// the person was on, a switch of database leaves nothing of the previous
// one on screen, and the status line under the grid follows the view.
#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "components/browse/TreeViewCheck.h"
#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "demo/MainWindow.h"
#include "demo/StatusLine.h"
#include "platform/data/RowCache.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/Session.h"
#include "platform/engine/catalogue/FieldTypes.h"
#include "platform/ui/qt/DBGrid.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/demo/DemoWindowTest.h"

namespace strandix {
namespace {

// Stored as text, shown as stored: longer than a plain date and time.
const QString kLongTimestamp = QStringLiteral("2024-02-29 23:59:59.999999+05:30");
// A date with a sign and an era after it: its text is longer than a plain date's, so the width
// test fails if the grid sizes the column for an ordinary date.
const QString kLongDate = QStringLiteral("-4712-01-01 BC");

// Qt's warnings while a test runs.
QStringList* gWarnings = nullptr;

// Installed as Qt's message handler for the length of each test. It keeps the text of each message
// whose type compares at or above QtWarningMsg, and only while gWarnings points at a list.
// Messages are not passed on to the handler it replaced.
void KeepWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (gWarnings && type >= QtWarningMsg) gWarnings->append(text);
}

// Adds a second SQLite file with two small tables, and adds the aliases SMALL, pointing at it, and
// GONE, pointing into folders that are never made. It collects Qt's warnings so tests can check
// that no connection is reported still in use.
class MainWindowGrid : public TDemoFilesTest {
 protected:
  void SetUp() override {
    TDemoFilesTest::SetUp();
    // The file lives in the fixture's temporary folder, so each test starts from the same two
    // tables and three rows.
    const QString small = dir_.filePath(QStringLiteral("small.sqlite"));
    {
      // A connection name of its own, closed and removed before any window is built, so it is
      // never shared with the window's connections.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "grid-small");
      db.setDatabaseName(small);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec("CREATE TABLE COLOUR (ID INTEGER PRIMARY KEY, NAME VARCHAR(20))"));
      // Two rows: the switch test expects exactly 2 grid rows after choosing COLOUR.
      ASSERT_TRUE(q.exec("INSERT INTO COLOUR VALUES (1, 'red'), (2, 'green')"));
      ASSERT_TRUE(q.exec("CREATE TABLE STAMP (ID INTEGER PRIMARY KEY, AT TIMESTAMP, ON_DAY DATE)"));
      // The values go in as literal text through arg(), and the date test reads them back
      // unchanged.
      ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO STAMP VALUES (1, '%1', '%2')")
                             .arg(kLongTimestamp, kLongDate)));
      db.close();
    }
    // The braces have already destroyed the QSqlDatabase handle. Removing the connection while it
    // still lived would make Qt warn that it is still in use, the very warning the tests look for.
    QSqlDatabase::removeDatabase(QStringLiteral("grid-small"));
    // GONE's folder does not exist, so choosing it gives a database the window cannot connect to.
    WriteAliases(("[SMALL]\nTYPE=STANDARD\nPATH=" + small + "\n[GONE]\nTYPE=STANDARD\nPATH=" +
                  dir_.filePath("no/such/folder/gone.sqlite") + "\n")
                     .toUtf8());
    // Warnings are collected only from here on, after the setup's own database work.
    gWarnings = &warnings_;
    // The earlier handler is kept so that TearDown can restore it.
    previousHandler_ = qInstallMessageHandler(KeepWarnings);
  }
  void TearDown() override {
    // The handler is restored before the list pointer is cleared, so the base's teardown messages
    // go to the earlier handler and not to this test's list.
    qInstallMessageHandler(previousHandler_);
    gWarnings = nullptr;
    TDemoFilesTest::TearDown();
  }
  // Lets the window lay out and paint, as the event loop does between clicks.
  static void Settle() {
    // Runs the event loop for about 100 ms, in slices of at most 20 ms, so queued layouts, paints
    // and posted events are handled before the test looks.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  static void ChooseAlias(TFMain& w, const QString& alias) {
    // The index is set before the change handler is called. The settle afterwards lets the grid
    // and status line show the new choice before they are checked.
    w.ComboBox2->setCurrentIndex(w.ComboBox2->findText(alias));
    w.ComboBox2Change();
    Settle();
  }
  static void ChooseTable(TFMain& w, const QString& table) {
    // A table name that findText does not find gives index -1, the same as no table chosen.
    w.ComboBox1->setCurrentIndex(w.ComboBox1->findText(table));
    w.ComboBox1Change();
    Settle();
  }
  // The rows the grid shows, whole or in part.
  static int ShownRows(const TDBGrid& grid) {
    const int height = grid.viewport()->height();
    int shown = 0;
    // A row counts when its top edge lies in the viewport. A row cut off at the bottom counts; a
    // row scrolled above the top has a negative position and does not.
    for (int r = 0; r < grid.model()->rowCount(); ++r)
      if (grid.rowViewportPosition(r) < height && grid.rowViewportPosition(r) >= 0) ++shown;
    return shown;
  }
  static int RowsThatFit(const TDBGrid& grid) {
    // Whole rows of default height, rounded down: a 300-pixel viewport with 30-pixel rows gives
    // 10. Because ShownRows also counts a partly cut row, a full screen makes ShownRows at least
    // this.
    return grid.viewport()->height() / grid.verticalHeader()->defaultSectionSize();
  }
  void ShowWindow(TFMain& w) {
    // A fixed size, so how many rows fit and how far the grid can scroll sideways do not depend on
    // the window's default size.
    w.resize(900, 600);
    w.show();
    Settle();
  }

  // Filled by KeepWarnings through gWarnings while a test runs.
  QStringList warnings_;
  QtMessageHandler previousHandler_ = nullptr;
};

TEST_F(MainWindowGrid, ARequeryScrolledSidewaysShowsItsRowsOnTheSameColumn) {
  TScriptedDialogsScope scope;
  TFMain w;
  ShowWindow(w);
  ChooseAlias(w, QStringLiteral("DEMO"));
  ChooseTable(w, QStringLiteral("ORDERS"));
  TDBGrid& grid = *w.DBGrid1;
  // At least six rows must fit, so a grid showing only its first few rows would fail the checks
  // below.
  ASSERT_GT(RowsThatFit(grid), 5);
  EXPECT_GE(ShownRows(grid), RowsThatFit(grid)) << "rows at the first opening";

  // Far to the right, as a person gets there with the arrow keys.
  const int column = grid.model()->columnCount() - 3;
  // Selecting a column near the right edge makes the grid scroll sideways. The scroll bar's value
  // above zero is what each re-query must keep.
  grid.SetSelectedIndex(column);
  Settle();
  ASSERT_GT(grid.horizontalScrollBar()->value(), 0);
  // Kept to compare after each re-query, since positions shift when columns go.
  const QString label = grid.SelectedField()->DisplayLabel();

  // The re-queries run in this order on one window, so each one starts from where the previous one
  // left the grid.
  const struct {
    const char* what;
    std::function<void()> requery;
  } requeries[] = {
      {"outer joins off", [&] { w.CBxOuter->setChecked(false); }},
      {"outer joins on", [&] { w.CBxOuter->setChecked(true); }},
      // Columns to the left go: the column is found again by its title.
      {"primary keys hidden", [&] { w.CBxPrimary->setChecked(false); }},
      {"the table chosen again", [&] { ChooseTable(w, QStringLiteral("ORDERS")); }},
  };
  for (const auto& r : requeries) {
    // The trace names the re-query in any failure message from this pass.
    SCOPED_TRACE(r.what);
    r.requery();
    Settle();
    EXPECT_GE(ShownRows(grid), RowsThatFit(grid));
    ASSERT_NE(grid.SelectedField(), nullptr);
    EXPECT_EQ(grid.SelectedField()->DisplayLabel(), label);
    EXPECT_GT(grid.horizontalScrollBar()->value(), 0) << "the column stays in sight";
  }
}

TEST_F(MainWindowGrid, ASwitchOfDatabaseLeavesNothingOfThePreviousOneOnScreen) {
  TScriptedDialogsScope scope;
  TFMain w;
  ShowWindow(w);
  ChooseAlias(w, QStringLiteral("DEMO"));
  ChooseTable(w, QStringLiteral("ORDERS"));
  ASSERT_TRUE(w.Strandix1->Active());
  ASSERT_TRUE(w.Strandix1->TreeWindow()->isVisible());
  ASSERT_GT(w.DBGrid1->model()->rowCount(), 0);

  // SMALL has tables but none is chosen yet, so the grid and the tree must be emptied rather than
  // left showing ORDERS.
  ChooseAlias(w, QStringLiteral("SMALL"));
  EXPECT_FALSE(w.Strandix1->Active());
  EXPECT_EQ(w.DBGrid1->model()->rowCount(), 0);
  EXPECT_EQ(w.DBGrid1->model()->columnCount(), 0);
  EXPECT_FALSE(w.Strandix1->TreeWindow()->isVisible());
  EXPECT_EQ(w.Strandix1->TreeControl()->topLevelItemCount(), 0);
  // The two tables made in SetUp, COLOUR and STAMP.
  EXPECT_EQ(w.ComboBox1->count(), 2) << "the new database's tables";
  EXPECT_EQ(w.ComboBox1->currentIndex(), -1);
  EXPECT_TRUE(w.StatusLine1->Text().startsWith("SMALL | No table"))
      << w.StatusLine1->Text().toStdString();
  // A connection removed while queries still held it makes Qt warn that it is still in use. No
  // such warning may appear during the switch.
  for (const QString& warning : warnings_)
    EXPECT_FALSE(warning.contains("still in use")) << warning.toStdString();

  // A table of the new database opens normally afterwards, with COLOUR's two rows.
  ChooseTable(w, QStringLiteral("COLOUR"));
  EXPECT_EQ(w.DBGrid1->model()->rowCount(), 2);
}

TEST_F(MainWindowGrid, AFailedSwitchEmptiesTheWindowAndDisablesTheOptionsUntilAConnection) {
  TScriptedDialogsScope scope;
  TFMain w;
  ShowWindow(w);
  ChooseAlias(w, QStringLiteral("DEMO"));
  ChooseTable(w, QStringLiteral("ORDERS"));
  for (QCheckBox* box : w.OptionBoxes()) ASSERT_TRUE(box->isEnabled());

  // Only the handler runs inside EXPECT_THROW, because the failed connection raises EDatabaseError
  // out of ComboBox2Change.
  w.ComboBox2->setCurrentIndex(w.ComboBox2->findText(QStringLiteral("GONE")));
  EXPECT_THROW(w.ComboBox2Change(), EDatabaseError);
  Settle();
  EXPECT_FALSE(w.Strandix1->Active());
  EXPECT_EQ(w.DBGrid1->model()->rowCount(), 0);
  EXPECT_EQ(w.DBGrid1->model()->columnCount(), 0);
  EXPECT_FALSE(w.Strandix1->TreeWindow()->isVisible());
  EXPECT_EQ(w.Strandix1->TreeControl()->topLevelItemCount(), 0);
  // With no connection, no tables are listed, unlike SMALL's 2.
  EXPECT_EQ(w.ComboBox1->count(), 0);
  EXPECT_TRUE(w.Memo1->toPlainText().isEmpty());
  EXPECT_TRUE(w.StatusLine1->Text().startsWith("No database | No table"))
      << w.StatusLine1->Text().toStdString();
  // Reading the structure and the option boxes stay disabled while there is no connection.
  EXPECT_FALSE(w.ReadStructure1->isEnabled());
  for (QCheckBox* box : w.OptionBoxes())
    EXPECT_FALSE(box->isEnabled()) << box->text().toStdString();
  for (const QString& warning : warnings_)
    EXPECT_FALSE(warning.contains("still in use")) << warning.toStdString();

  // A successful switch afterwards enables them again.
  ChooseAlias(w, QStringLiteral("SMALL"));
  for (QCheckBox* box : w.OptionBoxes()) EXPECT_TRUE(box->isEnabled()) << box->text().toStdString();
  EXPECT_TRUE(w.ReadStructure1->isEnabled());
}

TEST_F(MainWindowGrid, TheStatusLineFollowsTheViewsRows) {
  TScriptedDialogsScope scope;
  TFMain w;
  ShowWindow(w);
  // Before any database is chosen, every part of the line says so.
  EXPECT_EQ(w.StatusLine1->Text(),
            "No database | No table | No row | 0 held | total not known yet");
  ChooseAlias(w, QStringLiteral("DEMO"));
  ChooseTable(w, QStringLiteral("ORDERS"));
  TStrandix& v = *w.Strandix1;
  // Only part of ORDERS's 3000 rows is fetched at the first opening.
  ASSERT_LT(v.CursorRowsFetched(), 3000) << "ORDERS has more rows than one screen";
  // Numbers are formatted in the system locale, so 3000 may appear with a group separator.
  const QLocale here = QLocale::system();
  // The expected line: alias, table, current row counted from 1, the rows held in the cache when
  // the line is built, and the total text.
  const auto expected = [&](int row, const QString& total) {
    return QStringLiteral("DEMO | ORDERS | Row %1 | %2 held | %3")
        .arg(here.toString(row), here.toString(v.RowCache().HeldRows()), total);
  };
  // The total is counted aside, while the grid shows its first rows, and
  // arrives without a step of the person's.
  const QString total = here.toString(3000) + " in all";
  // Waits up to 20 seconds for the total while the event loop runs. A timeout prints the line as
  // it stood.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.StatusLine1->Text().endsWith(total); }, 20000))
      << w.StatusLine1->Text().toStdString();
  EXPECT_EQ(w.StatusLine1->Text(), expected(1, total));
  // The grid's rows grow to the total without fetching them: its scroll
  // bar is to scale.
  EXPECT_EQ(w.DBGrid1->model()->rowCount(), 3000);
  EXPECT_LT(v.CursorRowsFetched(), 3000);
  // From row 1, moving by 4 lands on row 5.
  v.MoveBy(4);
  EXPECT_EQ(w.StatusLine1->Text(), expected(5, total));
  // After going to the last row, the view's record count is the full 3000, and the line shows row
  // 3000.
  v.Last();
  EXPECT_EQ(v.RecordCount(), 3000);
  EXPECT_EQ(w.StatusLine1->Text(), expected(3000, here.toString(3000) + " in all"));

  // COUNTRY's 8 rows are all fetched at opening, so the held and total counts are known at once
  // and no wait is needed.
  ChooseTable(w, QStringLiteral("COUNTRY"));
  EXPECT_TRUE(v.AllRowsFetched());
  EXPECT_EQ(w.StatusLine1->Text(), QStringLiteral("DEMO | COUNTRY | Row 1 | 8 held | 8 in all"));
}

TEST_F(MainWindowGrid, ACountThatFailsSaysSoInTheStatusLine) {
  // A temporary table lives in the session that made it: the view's SELECT
  // sees it, the count on a connection of its own does not.
  TScriptedDialogsScope scope;
  TFMain w;
  ShowWindow(w);
  ChooseAlias(w, QStringLiteral("DEMO"));
  // The table is made through the window's structure component, so only that session sees it.
  w.DBStruct1->ExecSQL(QStringLiteral("CREATE TEMP TABLE PICKED AS SELECT * FROM ORDERS"));
  // With the SQL shown, the next opening offers the statement in an editor. The scripted answer
  // replaces it with a SELECT from PICKED.
  w.CBxShowSQL->click();
  scope.dialogs.answerModal([](QObject* form) {
    form->findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("SELECT * FROM PICKED"));
    return int(mrOk);
  });
  ChooseTable(w, QStringLiteral("ORDERS"));
  ASSERT_TRUE(w.Strandix1->Active());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return w.StatusLine1->Text().contains(QStringLiteral("| count failed")); }, 20000))
      << w.StatusLine1->Text().toStdString();
  // Nothing vouches for the order of an edited statement: every row is
  // kept, and the line says so and why.
  EXPECT_TRUE(w.StatusLine1->Text().endsWith(QStringLiteral("count failed | all rows kept")))
      << w.StatusLine1->Text().toStdString();
  // The tooltip on the kept label tells why all rows were kept.
  EXPECT_TRUE(w.StatusLine1->findChild<QLabel*>(QStringLiteral("StatusKept"))
                  ->toolTip()
                  .startsWith(QStringLiteral("The statement was edited by hand")));
  // The status bar's message carries the table, the alias and the database's own error text. The
  // total label's tooltip repeats it exactly.
  const QString told = w.statusBar()->currentMessage();
  EXPECT_TRUE(told.startsWith(QStringLiteral("Cannot count the rows of ORDERS: ")) &&
              told.contains(QStringLiteral("alias 'DEMO'")) &&
              told.contains(QStringLiteral("no such table: PICKED")))
      << told.toStdString();
  EXPECT_EQ(w.StatusLine1->findChild<QLabel*>(QStringLiteral("StatusTotal"))->toolTip(), told);
}

TEST_F(MainWindowGrid, HeadersSayWhereTheirColumnsComeFromAndEveryControlHasAName) {
  TScriptedDialogsScope scope;
  TFMain w;
  ShowWindow(w);
  ChooseAlias(w, QStringLiteral("DEMO"));
  ChooseTable(w, QStringLiteral("ORDERS"));
  const QAbstractItemModel& m = *w.DBGrid1->model();
  const struct {
    const char* label;
    const char* origin;
  } columns[] = {{"t1.ORDER_NO", "ORDERS.ORDER_NO"}, {"t2.NAME", "CUSTOMER.NAME"}};
  for (const auto& c : columns) {
    int at = -1;
    for (int i = 0; i < m.columnCount(); ++i)
      if (m.headerData(i, Qt::Horizontal).toString() == c.label) at = i;
    ASSERT_GE(at, 0) << c.label;
    EXPECT_EQ(m.headerData(at, Qt::Horizontal, Qt::ToolTipRole).toString(),
              QStringLiteral("%1\nfrom %2").arg(c.label, c.origin));
  }
  // Every control a person can reach says what it is, whatever it shows.
  EXPECT_EQ(w.ComboBox2->accessibleName(), "Database");
  EXPECT_EQ(w.ComboBox1->accessibleName(), "Table");
  QList<QWidget*> controls = w.findChildren<QWidget*>();
  // The tree window's controls are added too, so the check covers them as well.
  controls += w.Strandix1->TreeWindow()->findChildren<QWidget*>();
  for (QWidget* c : controls) {
    // Only controls a person can reach count: hidden ones, and those that never take focus, are
    // skipped.
    if (!c->isVisible() || c->focusPolicy() == Qt::NoFocus) continue;
    QString name = c->accessibleName();
    // A button's or label's own text stands in when no accessible name is set.
    if (auto* button = qobject_cast<QAbstractButton*>(c); button && name.isEmpty())
      name = button->text();
    if (auto* label = qobject_cast<QLabel*>(c); label && name.isEmpty()) name = label->text();
    EXPECT_FALSE(name.isEmpty()) << c->metaObject()->className() << " "
                                 << c->objectName().toStdString();
  }
}

TEST_F(MainWindowGrid, DateAndTimeColumnsAreAsWideAsTheirValues) {
  TScriptedDialogsScope scope;
  TFMain w;
  ShowWindow(w);
  ChooseAlias(w, QStringLiteral("SMALL"));
  ChooseTable(w, QStringLiteral("STAMP"));
  const TDBGrid& grid = *w.DBGrid1;
  ASSERT_EQ(grid.model()->rowCount(), 1);
  // Columns 1 and 2 are AT and ON_DAY; column 0 is ID.
  for (int c = 1; c <= 2; ++c) {
    const QString text = grid.model()->index(0, c).data().toString();
    EXPECT_EQ(text, c == 1 ? kLongTimestamp : kLongDate);
    // The types follow the declared TIMESTAMP and DATE, though the stored values are text.
    EXPECT_EQ(grid.Model()->FieldOfColumn(c)->DataType(), c == 1 ? ftDateTime : ftDate);
    // The column must be strictly wider than the text, so none of the text is cut off.
    EXPECT_GT(grid.columnWidth(c), grid.fontMetrics().horizontalAdvance(text))
        << text.toStdString();
  }
}

TEST_F(MainWindowGrid, TheWindowsOpenAgainWhereThePersonLeftThem) {
  TScriptedDialogsScope scope;
  // Read before the first window is destroyed, to compare with the second window.
  QRect main, tree;
  {
    TFMain w;
    // Big enough for the panel whole and a screen of rows, within the screen.
    const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size() * 9 / 10;
    EXPECT_GE(w.width(), qMin(w.Panel1->sizeHint().width(), room.width()));
    EXPECT_GE(w.height(), qMin(600, room.height()));
    w.show();
    ChooseAlias(w, QStringLiteral("DEMO"));
    ChooseTable(w, QStringLiteral("COUNTRY"));
    // Geometries no default would give, so equality below shows they were restored.
    w.setGeometry(40, 50, 700, 520);
    w.Strandix1->TreeWindow()->setGeometry(620, 80, 330, 410);
    Settle();
    main = w.geometry();
    tree = w.Strandix1->TreeWindow()->geometry();
    // The window is closed, then destroyed at the end of the block, before the second window is
    // built.
    w.close();
  }
  // A new window in the same fixture, with the same files. It opens the same database and table
  // before its geometries are compared.
  TFMain again;
  again.show();
  ChooseAlias(again, QStringLiteral("DEMO"));
  ChooseTable(again, QStringLiteral("COUNTRY"));
  EXPECT_EQ(again.geometry(), main);
  EXPECT_EQ(again.Strandix1->TreeWindow()->geometry(), tree);
}

}  // namespace
}  // namespace strandix
