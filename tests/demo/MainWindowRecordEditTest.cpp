// Insert, Update and Delete in the main window as a person does them: a
// right-click on a row of the grid, the command chosen in the menu by its
// letter, the record edit form filled by typing into its boxes and by
// searching its customer and employee grids; the demo file holds exactly
// what was done, and the grid stands on the record each time.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest/QTest>

#include "components/editing/EditForm.h"
#include "components/editing/LookupSection.h"
#include "components/view/Strandix.h"
#include "platform/data/Field.h"
#include "platform/ui/qt/DBGrid.h"
#include "tests/common/FormSections.h"
#include "tests/common/QStringPrinting.h"
#include "tests/demo/DemoWindowTest.h"

namespace strandix {
namespace {

class MainWindowRecordEdit : public TDemoWindowTest {
 protected:
  TStrandix& View() { return *w_->Strandix1; }
  QVariant Value(const QString& key) {
    return View().Fields(int(View().ColumnKeys().indexOf(key)))->AsVariant();
  }
  // A right-click on the grid's current row, and the menu's command of that
  // letter pressed while the menu shows.
  void Command(Qt::Key letter) {
    TDBGrid* grid = w_->DBGrid1;
    const int row = View().RecNo() - 1;
    grid->scrollTo(grid->model()->index(row, 1));
    const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, at);
    bool shown = false;
    QTimer::singleShot(0, w_.get(), [&] {
      shown = w_->PopupMenu1->isVisible();
      QTest::keyClick(w_->PopupMenu1, letter);
      // Should the letter have chosen nothing, the test must not hang.
      if (w_->PopupMenu1->isVisible()) w_->PopupMenu1->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(grid->viewport(), &event);
    EXPECT_TRUE(shown) << "the menu did not show";
  }
  static void Type(TEditForm* form, const char* field, const QString& text) {
    auto* edit = form->findChild<QLineEdit*>(QString::fromLatin1(field));
    ASSERT_NE(edit, nullptr) << field;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // Types into the section's search box and waits, as a person does, for
  // the grid to narrow to the rows wanted; picks the first of them.
  static QVariant Pick(TLookupSection* section, const QString& text, int rows) {
    if (!section) return QVariant();
    section->SearchBox()->setFocus();
    QTest::keyClicks(section->SearchBox(), text);
    EXPECT_TRUE(QTest::qWaitFor([&] { return section->LookupView()->RecordCount() == rows; }, 5000))
        << text.toStdString() << ": " << section->LookupView()->RecordCount() << " rows";
    EXPECT_TRUE(section->Changed());
    return section->MasterValues().value(0);
  }
  // The row of ORDERS the demo file holds for note, read on a connection of
  // the test's own.
  QVariantList StoredOrder(const QString& note) {
    QVariantList row;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "record-edit-check");
      db.setDatabaseName(path_);
      EXPECT_TRUE(db.open());
      QSqlQuery q(db);
      q.prepare(
          QStringLiteral("SELECT ORDER_NO, CUST_NO, SALES_REP_NO, PACKED_BY_NO, ORDER_DATE, "
                         "PAID, AMOUNT_PAID FROM ORDERS WHERE NOTE = ?"));
      q.addBindValue(note);
      EXPECT_TRUE(q.exec());
      if (q.next())
        for (int i = 0; i < 7; ++i) row << q.value(i);
      EXPECT_FALSE(q.next()) << "one row only";
    }
    QSqlDatabase::removeDatabase(QStringLiteral("record-edit-check"));
    return row;
  }
  qint64 StoredOrders() {
    qint64 n = -1;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "record-edit-count");
      db.setDatabaseName(path_);
      EXPECT_TRUE(db.open());
      QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM ORDERS"), db);
      if (q.next()) n = q.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("record-edit-count"));
    return n;
  }
};

TEST_F(MainWindowRecordEdit, AnOrderInsertedByPickingItsCustomerAndEmployeeChangedAndDeleted) {
  ChooseTable(QStringLiteral("ORDERS"));
  ASSERT_TRUE(View().Active());
  const qint64 orders = StoredOrders();
  ASSERT_GT(orders, 0);

  QVariant customer, rep;
  scope_.dialogs.answerModal([&](QObject* object) {
    auto* form = qobject_cast<TEditForm*>(object);
    EXPECT_NE(form, nullptr);
    if (!form) return int(mrCancel);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("INSERT INTO ORDERS"));
    customer = Pick(SectionOf(form, "CUST_NO"), QStringLiteral("atlas tools ag"), 1);
    rep = Pick(SectionOf(form, "SALES_REP_NO"), QStringLiteral("bruno"), 1);
    Type(form, "ORDER_DATE", QStringLiteral("2026-12-18"));
    Type(form, "AMOUNT_PAID", QStringLiteral("125.5"));
    Type(form, "NOTE", QStringLiteral("typed in a test"));
    form->findChild<QCheckBox*>(QStringLiteral("PAID"))->click();
    form->OkItem()->trigger();
    return form->result();
  });
  Command(Qt::Key_I);
  EXPECT_EQ(scope_.dialogs.unanswered(), 0) << scope_.dialogs.texts().join('\n').toStdString();
  QVariantList stored = StoredOrder(QStringLiteral("typed in a test"));
  ASSERT_EQ(stored.size(), 7) << scope_.dialogs.texts().join('\n').toStdString();
  EXPECT_EQ(stored[1], customer);
  EXPECT_EQ(stored[2], rep);
  EXPECT_TRUE(stored[3].isNull()) << "the packer left null";
  EXPECT_EQ(stored[4].toString(), QStringLiteral("2026-12-18"));
  EXPECT_EQ(stored[5].toInt(), 1);
  EXPECT_DOUBLE_EQ(stored[6].toDouble(), 125.5);
  EXPECT_EQ(StoredOrders(), orders + 1);
  EXPECT_EQ(Value(QStringLiteral("t1.ORDER_NO")), stored[0]) << "the grid stands on the new order";
  const QVariant orderNo = stored[0];

  // Update: another customer, found by its name, and the note; the rest
  // stays as it was.
  scope_.dialogs.answerModal([&](QObject* object) {
    auto* form = qobject_cast<TEditForm*>(object);
    EXPECT_NE(form, nullptr);
    if (!form) return int(mrCancel);
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("NOTE"))->text(),
              QStringLiteral("typed in a test"));
    TLookupSection* section = SectionOf(form, "CUST_NO");
    EXPECT_EQ(section->MasterValues().value(0), customer) << "the grid on the order's customer";
    EXPECT_FALSE(section->Changed());
    {
      // The grid opens with the order's customer at its top, its place
      // among the customers counted meanwhile; the rows above it come as
      // the person goes up to them.
      TStrandix* rows = section->LookupView();
      form->show();
      TDBGrid* grid = section->Grid();
      EXPECT_TRUE(QTest::qWaitFor([&] { return rows->PositionKnown(); }, 3000));
      const int at = rows->RecNo() - 1;
      EXPECT_GT(at, 3);
      EXPECT_EQ(section->MasterValues().value(0), customer);
      EXPECT_TRUE(QTest::qWaitFor([&] { return grid->rowViewportPosition(at) == 0; }, 3000));
      grid->setFocus();
      for (int i = 0; i < 3; ++i) QTest::keyClick(grid, Qt::Key_Up);
      EXPECT_EQ(rows->RecNo(), at - 2);
      EXPECT_TRUE(QTest::qWaitFor([&] { return rows->RowAtHand(at - 3); }, 3000));
      EXPECT_FALSE(grid->model()->data(grid->model()->index(at - 3, 1)).toString().isEmpty());
    }
    customer = Pick(section, QStringLiteral("alpine engineering co."), 1);
    Type(form, "NOTE", QStringLiteral("changed in a test"));
    form->OkItem()->trigger();
    return form->result();
  });
  Command(Qt::Key_U);
  EXPECT_EQ(scope_.dialogs.unanswered(), 0) << scope_.dialogs.texts().join('\n').toStdString();
  ASSERT_TRUE(customer.isValid());
  stored = StoredOrder(QStringLiteral("changed in a test"));
  ASSERT_EQ(stored.size(), 7) << scope_.dialogs.texts().join('\n').toStdString();
  EXPECT_EQ(stored[0], orderNo);
  EXPECT_EQ(stored[1], customer);
  EXPECT_EQ(stored[2], rep);
  EXPECT_EQ(stored[4].toString(), QStringLiteral("2026-12-18"));
  EXPECT_EQ(Value(QStringLiteral("t1.ORDER_NO")), orderNo);
  EXPECT_EQ(Value(QStringLiteral("t1.NOTE")).toString(), QStringLiteral("changed in a test"));

  // Delete, confirmed: the order is gone and nothing else.
  scope_.dialogs.answerMessage(mrYes);
  Command(Qt::Key_D);
  EXPECT_EQ(scope_.dialogs.unanswered(), 0) << scope_.dialogs.texts().join('\n').toStdString();
  EXPECT_TRUE(StoredOrder(QStringLiteral("changed in a test")).isEmpty());
  EXPECT_EQ(StoredOrders(), orders);
  EXPECT_NE(Value(QStringLiteral("t1.ORDER_NO")), orderNo);
}

}  // namespace
}  // namespace strandix
