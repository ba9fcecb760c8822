// "&Export" and the Help menu as a person uses them. The export writes what
// the grid shows of a joined view: EMPLOYEE with its manager, another
// EMPLOYEE, joined in, whose FIRST_NAME bears the root's name and title but
// holds other values; hidden and picture columns stay out. Without rows it
// says so and asks nothing; a file that is there is replaced only when the
// person says yes.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "components/view/Strandix.h"
#include "demo/AboutBox.h"
#include "demo/MainWindow.h"
#include "platform/data/CsvText.h"
#include "platform/data/Field.h"
#include "platform/engine/catalogue/FieldTypes.h"
#include "platform/ui/qt/DBGrid.h"
#include "platform/version/Version.h"
#include "tests/common/QStringPrinting.h"
#include "tests/demo/DemoWindowTest.h"

namespace strandix {
namespace {

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

// The lines of a file whose values hold no line breaks (EMPLOYEE's do not).
QList<QStringList> Records(const QByteArray& bytes) {
  QList<QStringList> records;
  const QString text = QString::fromUtf8(bytes);
  EXPECT_TRUE(text.endsWith(QLatin1String("\r\n")));
  for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    // Fields quoted by the writer hold a comma; the demo's values hold none.
    EXPECT_FALSE(line.contains(QLatin1Char('"'))) << line.toStdString();
    records << line.split(QLatin1Char(','));
  }
  return records;
}

class MainWindowExport : public TDemoWindowTest {
 protected:
  TStrandix& View() { return *w_->Strandix1; }
  QString Out(const QString& name) { return dir_.filePath(name); }
};

TEST(ExportFileName, TheTableNameUpToItsFirstDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"EMPLOYEE", "EMPLOYEE.txt"}, {"customer.db", "customer.txt"}, {"SCOTT.EMP", "SCOTT.txt"}};
  for (const auto& [table, file] : cases)
    EXPECT_EQ(ProposedExportFileName(QLatin1String(table)), QLatin1String(file)) << table;
}

TEST_F(MainWindowExport, WritesTheVisibleColumnsOfAJoinedViewByPosition) {
  ChooseTable(QStringLiteral("EMPLOYEE"));
  ASSERT_TRUE(View().Active());
  w_->CBxPrimary->click();  // the key columns hidden
  ASSERT_TRUE(View().Active());
  View().FetchRows(1000);
  // The person titles the employee's and the manager's first names alike.
  for (const char* key : {"t1.FIRST_NAME", "t3.FIRST_NAME"}) {
    const int position = int(View().ColumnKeys().indexOf(QLatin1String(key)));
    ASSERT_GE(position, 0) << key;
    View().Fields(position)->SetDisplayLabel(QStringLiteral("FIRST_NAME"));
  }
  QStringList titles;
  QList<const TField*> shown;
  int hidden = 0, pictures = 0;
  for (const TField* f : View().FieldList()) {
    if (!f->Visible())
      ++hidden;
    else if (f->DataType() == ftGraphic)
      ++pictures;
    else {
      shown << f;
      titles << f->DisplayLabel();
    }
  }
  ASSERT_GT(hidden, 0);
  ASSERT_GT(pictures, 0);
  ASSERT_GT(titles.count(QStringLiteral("FIRST_NAME")), 1) << titles.join(',').toStdString();

  const QString path = Out(QStringLiteral("employees.txt"));
  scope_.dialogs.answerSaveFile(path);
  w_->Export1->trigger();
  const ScriptedDialogs::Asked& asked = scope_.dialogs.asked().last();
  EXPECT_EQ(asked.kind, ScriptedDialogs::Kind::SaveFile);
  EXPECT_EQ(asked.value, QStringLiteral("EMPLOYEE.txt"));

  const QList<QStringList> records = Records(FileBytes(path));
  ASSERT_EQ(records.size(), View().RecordCount() + 1);
  EXPECT_EQ(records[0], titles);
  bool namesDiffer = false;
  for (int row = 0; row < View().RecordCount(); ++row) {
    QStringList cells;
    for (const TField* f : shown) cells << f->TextAt(row);
    EXPECT_EQ(records[row + 1], cells) << "row " << row;
    const QList<int> firstNames = {int(titles.indexOf(QStringLiteral("FIRST_NAME"))),
                                   int(titles.lastIndexOf(QStringLiteral("FIRST_NAME")))};
    if (!cells[firstNames[1]].isEmpty() && cells[firstNames[0]] != cells[firstNames[1]])
      namesDiffer = true;
  }
  EXPECT_TRUE(namesDiffer) << "some employee's manager has another first name";
}

TEST_F(MainWindowExport, NothingToDoWithoutRows) {
  const qsizetype before = scope_.dialogs.texts().size();
  w_->Export1->trigger();  // no table chosen yet
  {
    // A view whose table has no rows.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("empty"));
    db.setDatabaseName(path_);
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("DELETE FROM EVENT_LOG")));
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("empty"));
  ChooseTable(QStringLiteral("EVENT_LOG"));
  ASSERT_TRUE(View().Active());
  ASSERT_TRUE(View().IsEmpty());
  w_->Export1->trigger();
  EXPECT_EQ(scope_.dialogs.texts().mid(before), QStringList({kNothingToExport, kNothingToExport}));
  EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral("*.txt")}, QDir::Files), QStringList());
}

TEST_F(MainWindowExport, AsksBeforeReplacingAFile) {
  ChooseTable(QStringLiteral("COUNTRY"));
  ASSERT_TRUE(View().Active());
  const QString path = Out(QStringLiteral("countries.txt"));
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("kept\r\n");
  }
  scope_.dialogs.answerSaveFile(path).answerMessage(mrNo);
  w_->Export1->trigger();
  EXPECT_EQ(FileBytes(path), QByteArray("kept\r\n"));
  EXPECT_EQ(scope_.dialogs.asked().last().type, TMsgDlgType::mtConfirmation);
  EXPECT_TRUE(scope_.dialogs.asked().last().text.contains(path));

  scope_.dialogs.answerSaveFile(path).answerMessage(mrYes);
  w_->Export1->trigger();
  const QList<QStringList> records = Records(FileBytes(path));
  ASSERT_FALSE(records.isEmpty());
  EXPECT_TRUE(records[0].contains(QStringLiteral("t1.NAME")) ||
              records[0].contains(QStringLiteral("NAME")))
      << records[0].join(',').toStdString();
  EXPECT_EQ(scope_.dialogs.unanswered(), 0);
}

TEST_F(MainWindowExport, AboutTellsTheVersionLibrariesAndFiles) {
  QString shown;
  scope_.dialogs.answerModal([&](QObject* form) {
    const auto* text = form->findChild<QLabel*>(QStringLiteral("AboutText"));
    const auto* title = form->findChild<QLabel*>(QStringLiteral("AboutTitle"));
    if (text && title) shown = title->text() + QLatin1Char('\n') + text->text();
    return int(mrOk);
  });
  w_->About1->trigger();
  EXPECT_TRUE(shown.contains(QLatin1String(kStrandixVersion))) << shown.toStdString();
  for (const char* engine : {"SQLite", "PostgreSQL", "MariaDB", "Firebird"})
    EXPECT_TRUE(shown.contains(QLatin1String(engine))) << engine;
  // The files of this test, set by the fixture.
  EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(dir_.filePath(QStringLiteral("none.conf")))));
  EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(dir_.filePath("registry.sqlite"))));
  EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(path_)));
}

TEST_F(MainWindowExport, ShowHintsSwitchesTheWindowsAndTheTreesHints) {
  ChooseTable(QStringLiteral("EMPLOYEE"));
  ASSERT_TRUE(View().Active());
  // Whether the pause of the mouse over widget is taken before it shows its hint.
  const auto toolTipTaken = [&](QWidget* widget) {
    QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
    return w_->eventFilter(widget, &event);
  };
  EXPECT_FALSE(toolTipTaken(w_->CBxPrimary));
  w_->ShowHints1->trigger();
  EXPECT_FALSE(w_->ShowHints1->isChecked());
  EXPECT_FALSE(View().ShowHint());
  EXPECT_TRUE(toolTipTaken(w_->CBxPrimary));
  EXPECT_TRUE(toolTipTaken(w_->DBGrid1));
  w_->ShowHints1->trigger();
  EXPECT_TRUE(w_->ShowHints1->isChecked());
  EXPECT_TRUE(View().ShowHint());
  EXPECT_FALSE(toolTipTaken(w_->CBxPrimary));
}

}  // namespace
}  // namespace strandix
