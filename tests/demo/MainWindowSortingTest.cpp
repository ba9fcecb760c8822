// Sorting the main grid as a person does it: double-clicks on cells and on
// column titles, with and without Ctrl. The column goes by its place in
// ColumnKeys (ORDERS has CUST_NO of its own and its customer's), the sort
// stays with the table across a new window, the refresh comes back to the
// record the person was on, and a statement edited in the SQL preview
// cannot be sorted.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "demo/MainWindow.h"
#include "demo/StatusLine.h"
#include "platform/data/Field.h"
#include "platform/data/RowCache.h"
#include "platform/engine/Session.h"
#include "platform/ui/qt/DBGrid.h"
#include "platform/ui/qt/GridHeader.h"
#include "tests/common/GridClicks.h"
#include "tests/common/QStringPrinting.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/demo/DemoWindowTest.h"

namespace strandix {
namespace {

using TMarks = QList<std::pair<QString, bool>>;  // column key, descending

class MainWindowSorting : public TDemoWindowTest {
 protected:
  void Choose(const QString& table) {
    ChooseTable(table);
    ASSERT_TRUE(View().Active());
  }
  TStrandix& View() { return *w_->Strandix1; }
  TDBGrid* Grid() { return w_->DBGrid1; }
  int GridColumn(const QString& key) { return GridColumnOfField(Grid(), Position(key)); }
  int Position(const QString& key) {
    const int position = int(View().ColumnKeys().indexOf(key));
    EXPECT_GE(position, 0) << key.toStdString();
    return position;
  }
  void DblClickCell(const QString& key, Qt::KeyboardModifiers keys = {}) {
    strandix::DblClickCell(Grid(), Position(key), keys);
  }
  void DblClickTitle(const QString& key, Qt::KeyboardModifiers keys = {}) {
    strandix::DblClickTitle(Grid(), Position(key), keys);
  }
  QString Current(const char* field) {
    return View().FieldByName(QLatin1String(field))->AsString();
  }
  // The columns the header marks, in their places, with their direction;
  // the places are shown when more than one column sorts.
  TMarks HeaderMarks() {
    TGridHeader* header = Grid()->Header();
    QList<std::pair<int, std::pair<QString, bool>>> placed;
    QList<bool> numbered;
    for (int c = 0; c < Grid()->Model()->columnCount(); ++c) {
      const TColumnSortMark mark = header->MarkOf(c);
      if (mark.place == 0) continue;
      numbered.append(mark.numbered);
      placed.append(
          {mark.place,
           {View().ColumnKeys()[Grid()->Model()->FieldOfColumn(c)->Index()], mark.descending}});
    }
    for (bool n : numbered) EXPECT_EQ(n, placed.size() > 1);
    std::sort(placed.begin(), placed.end());
    TMarks marks;
    for (const auto& p : placed) marks.append(p.second);
    return marks;
  }
  bool Descending() { return View().Table()->OrderDesc; }
};

TEST_F(MainWindowSorting, DoubleClicksSortByTheColumnAndCtrlAddsOrTurnsItOver) {
  Choose(QStringLiteral("ORDERS"));
  const QString ownCust = QStringLiteral("t1.CUST_NO"), date = QStringLiteral("t1.ORDER_DATE");
  // Two employees come in (the sales representative and the packer): the
  // second one's FIRST_NAME bears the name of the first one's.
  QString firstName, masterName;
  for (const QString& key : View().ColumnKeys())
    if (key.endsWith(QLatin1String(".FIRST_NAME")))
      (firstName.isEmpty() ? firstName : masterName) = key;
  ASSERT_FALSE(masterName.isEmpty());
  ASSERT_GE(GridColumn(masterName), 0);
  View().SetRecNo(40);
  const QString order = Current("ORDER_NO");
  int opened = 0;
  const auto afterOpen = View().OnAfterOpen;
  View().OnAfterOpen = [&](TDataSet* d) {
    ++opened;
    afterOpen(d);
  };

  struct TStep {
    const char* what;
    bool title;  // on the column's title, else on a cell
    QString key;
    Qt::KeyboardModifiers keys;
    QStringList sortList;
    bool descending;
  };
  const QList<TStep> steps = {
      {"plain on the master's column", false, masterName, {}, {masterName}, false},
      {"Ctrl adds a column", true, date, Qt::ControlModifier, {masterName, date}, false},
      {"Ctrl on a column already sorted turns the order over",
       false,
       masterName,
       Qt::ControlModifier,
       {masterName, date},
       true},
      {"plain keeps the direction", true, ownCust, {}, {ownCust}, true},
      {"Ctrl on the only column turns it back",
       true,
       ownCust,
       Qt::ControlModifier,
       {ownCust},
       false},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.what);
    opened = 0;
    if (step.title)
      DblClickTitle(step.key, step.keys);
    else
      DblClickCell(step.key, step.keys);
    EXPECT_EQ(View().SortList().Items(), step.sortList);
    EXPECT_EQ(Descending(), step.descending);
    EXPECT_EQ(opened, 1) << "one reopening, one AfterOpen";
    EXPECT_EQ(Current("ORDER_NO"), order) << "the same record";
    EXPECT_EQ(Grid()->SelectedIndex(), GridColumn(step.key)) << "the column double-clicked";
    TMarks marks;
    for (int i = 0; i < step.sortList.size(); ++i)
      marks.append({step.sortList[i], step.descending && i == step.sortList.size() - 1});
    EXPECT_EQ(HeaderMarks(), marks);
  }
  EXPECT_TRUE(View().OrderByText().startsWith(QStringLiteral("order by t1.\"CUST_NO\"")))
      << View().OrderByText().toStdString();

  // The rows stand in the order: by the packer's name, then the date, descending.
  DblClickCell(masterName);
  DblClickCell(date, Qt::ControlModifier);
  DblClickCell(date, Qt::ControlModifier);
  ASSERT_TRUE(Descending());
  QList<std::pair<QString, QString>> rows;
  for (int r = 1; r <= 200; ++r) {
    View().SetRecNo(r);
    rows.append({View().Fields(int(View().ColumnKeys().indexOf(masterName)))->AsString(),
                 Current("ORDER_DATE")});
  }
  for (int r = 1; r < rows.size(); ++r) {
    ASSERT_LE(rows[r - 1].first, rows[r].first) << r;
    if (rows[r - 1].first == rows[r].first) {
      ASSERT_GE(rows[r - 1].second, rows[r].second) << r;
    }
  }
}

TEST_F(MainWindowSorting, ALargeObjectColumnSortsNothingAndTheOrderStaysWithTheTable) {
  Choose(QStringLiteral("ORDERS"));
  const QString date = QStringLiteral("t1.ORDER_DATE"), note = QStringLiteral("t1.NOTE");
  DblClickTitle(date);
  DblClickTitle(note, Qt::ControlModifier);
  DblClickTitle(note, Qt::ControlModifier);
  const QStringList sorted = {date, note};
  ASSERT_EQ(View().SortList().Items(), sorted);
  ASSERT_TRUE(Descending());

  // The customer's NOTES is a memo: neither its cell nor its title sorts.
  QString memo;
  for (const QString& key : View().ColumnKeys())
    if (key.endsWith(QLatin1String(".NOTES"))) memo = key;
  ASSERT_FALSE(memo.isEmpty());
  int opened = 0;
  View().OnAfterOpen = [&](TDataSet*) { ++opened; };
  DblClickCell(memo);
  DblClickTitle(memo, Qt::ControlModifier);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(View().SortList().Items(), sorted);

  // A new window reads the order from the structure cache.
  OpenWindow();
  Choose(QStringLiteral("ORDERS"));
  EXPECT_EQ(View().SortList().Items(), sorted);
  EXPECT_TRUE(Descending());
  EXPECT_EQ(HeaderMarks(), (TMarks{{date, false}, {note, true}}));
  EXPECT_TRUE(View().OrderByText().endsWith(QStringLiteral("\"NOTE\" DESC")));
}

TEST_F(MainWindowSorting, ACtrlHeldEarlierDoesNotMakeAPlainDoubleClickAdd) {
  Choose(QStringLiteral("ORDERS"));
  DblClickCell(QStringLiteral("t1.ORDER_DATE"));
  // Ctrl went down on the grid and came up over another window.
  QTest::keyPress(Grid(), Qt::Key_Control, Qt::ControlModifier);
  DblClickCell(QStringLiteral("t1.NOTE"));
  EXPECT_EQ(View().SortList().Items(), QStringList{QStringLiteral("t1.NOTE")});
  EXPECT_FALSE(w_->CtrlHeld);
}

TEST_F(MainWindowSorting, TheRefreshComesBackToARecordBeyondTheFirstBlocks) {
  // A window of three blocks of 100 rows: the record lies far outside it.
  View().SetBlockRows(100);
  View().SetWindowRows(300);
  Choose(QStringLiteral("ORDERS"));
  ASSERT_TRUE(View().RowsBounded());
  View().SetRecNo(2500);
  const QString order = Current("ORDER_NO");
  int before = 0, after = 0, refreshed = 0;
  View().OnBeforeOpen = [&](TDataSet*) { ++before; };
  View().OnAfterOpen = [&](TDataSet*) {
    EXPECT_EQ(Current("ORDER_NO"), order) << "AfterOpen comes once the record is found";
    ++after;
  };
  const auto onRefresh = View().OnRefreshTable;
  View().OnRefreshTable = [&](QObject* sender) {
    ++refreshed;
    onRefresh(sender);
  };
  // Descending by the order's number: record 2500 becomes record 501.
  DblClickCell(QStringLiteral("t1.ORDER_NO"));
  DblClickCell(QStringLiteral("t1.ORDER_NO"), Qt::ControlModifier);
  EXPECT_EQ(Current("ORDER_NO"), order);
  // Its place among the rows is counted meanwhile, and the status line says so.
  if (!View().PositionKnown()) {
    EXPECT_TRUE(w_->StatusLine1->Text().contains(QStringLiteral("its place being counted")))
        << w_->StatusLine1->Text().toStdString();
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return View().PositionKnown(); }, 5000));
  EXPECT_EQ(Current("ORDER_NO"), order);
  EXPECT_EQ(View().RecNo(), 501);
  EXPECT_EQ(Grid()->currentIndex().row(), 500) << "the grid shows it";
  EXPECT_TRUE(w_->StatusLine1->Text().contains(QStringLiteral("Row 501")))
      << w_->StatusLine1->Text().toStdString();
  // The rows around it came by a seek, not by the forward read: the status
  // line counts them among the rows held.
  const int held = View().RowCache().HeldRows();
  ASSERT_GT(held, 1);
  EXPECT_TRUE(
      w_->StatusLine1->Text().contains(" | " + QLocale::system().toString(held) + " held | "))
      << w_->StatusLine1->Text().toStdString();
  EXPECT_EQ(before, 2);
  EXPECT_EQ(after, 2);
  EXPECT_EQ(refreshed, 2);
}

TEST_F(MainWindowSorting, AVanishedRecordCannotBeLocatedInADesktopDatabase) {
  Choose(QStringLiteral("ITEMS"));
  View().SetRecNo(7);
  const QString order = Current("ORDER_NO"), item = Current("ITEM_NO");
  // Deleted meanwhile (on the view's own connection: SQLite lets no other
  // one write while the view's statement reads).
  ASSERT_EQ(w_->DBStruct1->ExecSQL(
                QStringLiteral("delete from ITEMS where ORDER_NO = %1 and ITEM_NO = %2")
                    .arg(order, item)),
            1);
  scope_.dialogs.answerMessage(mrOk);
  DblClickCell(QStringLiteral("t1.QTY"));
  QStringList errors;
  for (const auto& asked : scope_.dialogs.asked())
    if (asked.kind == ScriptedDialogs::Kind::MessageDlg) errors << asked.text;
  EXPECT_EQ(errors, QStringList{QStringLiteral("Unable to locate the record")});
  EXPECT_TRUE(View().Active());
  EXPECT_EQ(View().RecNo(), 1);
}

TEST_F(MainWindowSorting, AStatementEditedInThePreviewIsNotSorted) {
  w_->CBxShowSQL->click();
  scope_.dialogs.answerModal([](QObject* form) {
    auto* memo = form->findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
    memo->setPlainText(memo->toPlainText() + QStringLiteral(" "));
    return int(mrOk);
  });
  Choose(QStringLiteral("ORDERS"));
  ASSERT_TRUE(View().StatementEdited());
  const QStringList sortList = View().SortList().Items();
  DblClickCell(QStringLiteral("t1.ORDER_DATE"));
  EXPECT_EQ(View().SortList().Items(), sortList);
  EXPECT_EQ(scope_.dialogs.texts().last(), View().SortCommandsBlocked());
  EXPECT_EQ(scope_.dialogs.unanswered(), 0) << "no preview was asked for";
  EXPECT_TRUE(HeaderMarks().isEmpty()) << "the grid's order is the statement's own";
}

}  // namespace
}  // namespace strandix
