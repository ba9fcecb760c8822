// Content windows from the main grid as a person opens them: a click on a
// memo cell of the demo's CUSTOMER opens its notes, edited and saved when
// the window closes; a click on a name opens nothing; a click on a photo of
// EMPLOYEE opens a picture that follows the row clicked next. Reading the
// structure again and closing the main window save an edited memo first.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QtTest/QTest>
#include <memory>

#include "components/browse/MemoWindow.h"
#include "components/browse/PictureWindow.h"
#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "demo/MainWindow.h"
#include "platform/data/Field.h"
#include "platform/ui/qt/DBGrid.h"
#include "tests/common/GridClicks.h"
#include "tests/common/QStringPrinting.h"
#include "tests/demo/DemoWindowTest.h"

namespace strandix {
namespace {

// The main window w_, the dialog scope scope_ and ChooseTable come from TDemoWindowTest. The
// helpers below click grid cells and compare the windows with what the database stores.
class MainWindowContent : public TDemoWindowTest {
 protected:
  TStrandix& View() { return *w_->Strandix1; }
  TField* Field(const char* key) {
    // Keys are column keys such as "t1.NOTES". An unknown key fails the expectation and gives
    // nullptr.
    const int position = int(View().ColumnKeys().indexOf(QLatin1String(key)));
    EXPECT_GE(position, 0) << key;
    return position < 0 ? nullptr : View().Fields(position);
  }
  void ClickCell(const char* key, int row) {
    TDBGrid* grid = w_->DBGrid1;
    // GridColumnOfField turns the field's index into the grid's column. scrollTo brings the cell
    // into the viewport so that its visualRect is a place that can be clicked.
    const QModelIndex cell =
        grid->Model()->index(row, GridColumnOfField(grid, Field(key)->Index()));
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
  }
  template <class T>
  T* WindowOf(const char* key) {
    // qobject_cast gives nullptr when no window is open for the field or when the open one is of
    // another type.
    return qobject_cast<T*>(View().ContentWindowOf(Field(key)->Index()));
  }
  QVariant Stored(const QString& sql) {
    // Reads the first column of the first row through the window's own structure, bypassing the
    // view. With no row, the result is an empty QVariant.
    std::unique_ptr<TCursor> c = w_->DBStruct1->OpenCursor(sql);
    QVector<QVariant> row;
    const bool found = c->fetch(row);
    c->close();
    return found ? row[0] : QVariant();
  }
  // The first row of the grid whose key holds a value.
  int FirstRowWith(const char* key) {
    for (int row = 0; row < View().RecordCount(); ++row)
      if (!Field(key)->ValueAt(row).isNull()) return row;
    // -1 means no row in the view holds a value for the key.
    return -1;
  }
  static void Append(TMemoWindow* window, const QString& text) {
    // The cursor is moved to the end first, so typed text follows the existing notes; the endsWith
    // checks rely on this.
    window->Editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->Editor(), text);
  }
};

TEST_F(MainWindowContent, CellClicksOpenTheMemoAndThePictureOfTheirRow) {
  ChooseTable(QStringLiteral("CUSTOMER"));
  ASSERT_TRUE(View().Active());
  const int row = FirstRowWith("t1.NOTES");
  ASSERT_GE(row, 0);
  // A click on a plain text cell must open no window.
  ClickCell("t1.NAME", row);
  EXPECT_EQ(View().ContentWindowOf(Field("t1.NAME")->Index()), nullptr);
  ClickCell("t1.NOTES", row);
  auto* memo = WindowOf<TMemoWindow>("t1.NOTES");
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->windowTitle(), QStringLiteral("NOTES"));
  EXPECT_EQ(memo->Editor()->accessibleName(), QStringLiteral("NOTES"));
  // The memo is parented to the main window and kept on top of it.
  EXPECT_EQ(memo->parentWidget(), w_.get());
  EXPECT_TRUE(memo->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // The click made this row current, so CUST_NO here is the clicked row's key.
  const QString key = View().FieldByName(QStringLiteral("CUST_NO"))->AsString();
  const QString where = QStringLiteral(" FROM CUSTOMER WHERE CUST_NO = ") + key;
  EXPECT_EQ(memo->Text(), Stored(QStringLiteral("SELECT NOTES") + where).toString());
  EXPECT_EQ(memo->NoteLabel()->text(), QStringLiteral("NOTES of CUSTOMER where CUST_NO = ") + key);
  Append(memo, QStringLiteral(" Called back on Monday."));
  // The memo is made the active window so that the Ctrl+W sent to its editor is handled there.
  QApplication::setActiveWindow(memo);
  QTest::keyClick(memo->Editor(), Qt::Key_W, Qt::ControlModifier);
  // The closed window is deleted later. Flushing DeferredDelete lets the check see it gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(View().ContentWindowOf(Field("t1.NOTES")->Index()), nullptr);
  EXPECT_TRUE(Stored(QStringLiteral("SELECT NOTES") + where)
                  .toString()
                  .endsWith(QStringLiteral(" Called back on Monday.")));

  ChooseTable(QStringLiteral("EMPLOYEE"));
  ASSERT_TRUE(View().Active());
  const int first = FirstRowWith("t1.PHOTO");
  ASSERT_GE(first, 0);
  ClickCell("t1.PHOTO", first);
  auto* picture = WindowOf<TPictureWindow>("t1.PHOTO");
  ASSERT_NE(picture, nullptr);
  EXPECT_FALSE(picture->Image().isNull()) << picture->NoteLabel()->text().toStdString();
  EXPECT_EQ(picture->findChild<QLabel*>(QStringLiteral("Picture"))->accessibleName(),
            QStringLiteral("PHOTO"));
  // Each click on a LAST_NAME cell moves the current row, and the open picture must then hold that
  // row's PHOTO bytes.
  for (int next = first + 1; next < first + 4; ++next) {
    ClickCell("t1.LAST_NAME", next);
    const QString emp = View().FieldByName(QStringLiteral("EMP_NO"))->AsString();
    EXPECT_EQ(
        picture->Bytes(),
        Stored(QStringLiteral("SELECT PHOTO FROM EMPLOYEE WHERE EMP_NO = ") + emp).toByteArray())
        << "row " << next;
  }
}

// "&Read Structure" and the end of the program come after the memo is
// saved.
TEST_F(MainWindowContent, ReadStructureAndClosingSaveTheMemoFirst) {
  ChooseTable(QStringLiteral("CUSTOMER"));
  const int row = FirstRowWith("t1.NOTES");
  ASSERT_GE(row, 0);
  ClickCell("t1.NOTES", row);
  QPointer<TMemoWindow> memo = WindowOf<TMemoWindow>("t1.NOTES");
  ASSERT_FALSE(memo.isNull());
  const QString where = QStringLiteral(" FROM CUSTOMER WHERE CUST_NO = ") +
                        View().FieldByName(QStringLiteral("CUST_NO"))->AsString();
  Append(memo, QStringLiteral(" Before the structure."));
  // Yes answers the question Read1Click asks before it reads the structure again.
  scope_.dialogs.answerMessage(mrYes);
  w_->Read1Click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // QPointer turns null once the memo window has been deleted.
  EXPECT_TRUE(memo.isNull());
  EXPECT_TRUE(Stored(QStringLiteral("SELECT NOTES") + where)
                  .toString()
                  .endsWith(QStringLiteral(" Before the structure.")));

  ChooseTable(QStringLiteral("CUSTOMER"));
  // The same row is clicked again, so the reopened memo shows the notes saved just before.
  ClickCell("t1.NOTES", row);
  memo = WindowOf<TMemoWindow>("t1.NOTES");
  ASSERT_FALSE(memo.isNull());
  Append(memo, QStringLiteral(" Before the end."));
  // No answer is queued here. The close must still succeed, and it saves the open memo.
  EXPECT_TRUE(w_->close());
  // Both appended texts, in order, show the second save kept the first.
  EXPECT_TRUE(Stored(QStringLiteral("SELECT NOTES") + where)
                  .toString()
                  .endsWith(QStringLiteral(" Before the structure. Before the end.")));
}

}  // namespace
}  // namespace strandix
