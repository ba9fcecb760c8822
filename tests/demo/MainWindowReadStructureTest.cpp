// "Read Structure" in the main window: it asks first, reads the structure
// afresh and refills the table list; a failed read keeps what was there. A
// query that fails because the database changed says so and points to it.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "demo/MainWindow.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/Session.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/demo/DemoWindowTest.h"

namespace strandix {
namespace {

// Fixture over TDemoFilesTest, whose path_ is the demo database file that the tests alter or
// overwrite; its helpers set a combo box and then call the window's change handler themselves.
class MainWindowReadStructure : public TDemoFilesTest {
 protected:
  // Changes the demo database as someone else would, behind the program.
  void changeDemo(const QStringList& statements) {
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dba"));
      db.setDatabaseName(path_);
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      // Statements run in order on one query; the first one that fails stops the rest and prints
      // its SQL.
      for (const QString& sql : statements) ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("dba"));
  }
  static void connectDemo(TFMain& w) {
    // If "DEMO" were missing, findText would give -1 and setCurrentIndex would clear the selection
    // before the handler runs.
    w.ComboBox2->setCurrentIndex(w.ComboBox2->findText(QStringLiteral("DEMO")));
    w.ComboBox2Change();
  }
  static void chooseTable(TFMain& w, const QString& table) {
    w.ComboBox1->setCurrentIndex(w.ComboBox1->findText(table));
    w.ComboBox1Change();
  }
  // Gathers every entry's text in list order, so two results compare equal only with the same
  // tables in the same order.
  static QStringList items(const QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
  }
};

TEST_F(MainWindowReadStructure, AsksFirstAndNoChangesNothing) {
  TScriptedDialogsScope scope;
  TFMain w;
  EXPECT_FALSE(w.ReadStructure1->isEnabled()) << "nothing to read before a database";
  connectDemo(w);
  EXPECT_TRUE(w.ReadStructure1->isEnabled());
  chooseTable(w, QStringLiteral("ORDERS"));
  ASSERT_TRUE(w.Strandix1->Active());
  // The node's address is kept to show later that a No leaves the very same structure object in
  // place, not a rebuilt one.
  const TDepTableNode* orders = w.DBStruct1->FindTable(QStringLiteral("ORDERS"));

  // The answer is queued before the action fires, so the confirmation it raises takes it and
  // becomes the last entry in asked().
  scope.dialogs.answerMessage(mrNo);
  w.ReadStructure1->trigger();
  const ScriptedDialogs::Asked& asked = scope.dialogs.asked().last();
  EXPECT_EQ(asked.kind, ScriptedDialogs::Kind::MessageDlg);
  EXPECT_EQ(asked.text, kReadStructureQuestion);
  EXPECT_EQ(asked.type, TMsgDlgType::mtConfirmation);
  EXPECT_EQ(asked.buttons, unsigned(mbYes | mbNo));
  // Each of these words must stay in the question's text whenever it is reworded.
  for (const char* said : {"labels", "trees", "hidden tables", "sort orders", "afresh"})
    EXPECT_TRUE(asked.text.contains(QLatin1String(said))) << said;
  EXPECT_TRUE(w.Strandix1->Active());
  EXPECT_EQ(w.DBStruct1->FindTable(QStringLiteral("ORDERS")), orders);
  EXPECT_EQ(w.ComboBox1->currentText(), QStringLiteral("ORDERS"));
}

TEST_F(MainWindowReadStructure, AChangedDatabaseIsToldAndReadingItAgainMendsIt) {
  TScriptedDialogsScope scope;
  TFMain w;
  connectDemo(w);
  // The change comes after connecting, so the window's structure still describes CUSTOMER with
  // PHONE and knows no NEWS table.
  changeDemo({QStringLiteral("ALTER TABLE CUSTOMER DROP COLUMN PHONE"),
              QStringLiteral("CREATE TABLE NEWS (ID INTEGER PRIMARY KEY, HEADLINE VARCHAR(80))")});
  // The ORDERS view carries the customer's PHONE (t2.PHONE), so opening it must throw
  // EDatabaseError; reaching ADD_FAILURE means nothing was thrown.
  try {
    chooseTable(w, QStringLiteral("ORDERS"));
    ADD_FAILURE() << "the query named a column that is gone";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("PHONE"))) << e.what();
    EXPECT_TRUE(
        e.Message().contains(QStringLiteral("The database changed since its structure was read")))
        << e.what();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("\"Read Structure\""))) << e.what();
  }
  // The table list keeps its old entries until the structure is read again.
  EXPECT_FALSE(items(w.ComboBox1).contains(QStringLiteral("NEWS")));

  scope.dialogs.answerMessage(mrYes);
  w.ReadStructure1->trigger();
  // Zero unanswered means the single queued Yes was taken by the confirmation.
  EXPECT_EQ(scope.dialogs.unanswered(), 0);
  EXPECT_TRUE(items(w.ComboBox1).contains(QStringLiteral("NEWS")));
  // After a fresh read no table is chosen: index -1, the view closed and without a table name, so
  // ORDERS must be chosen again.
  EXPECT_EQ(w.ComboBox1->currentIndex(), -1);
  EXPECT_FALSE(w.Strandix1->Active());
  EXPECT_TRUE(w.Strandix1->TableName().isEmpty());
  chooseTable(w, QStringLiteral("ORDERS"));
  EXPECT_TRUE(w.Strandix1->Active());
  EXPECT_FALSE(w.Strandix1->ColumnKeys().contains(QStringLiteral("t2.PHONE")));
}

TEST_F(MainWindowReadStructure, AFailedReadKeepsTheStructureAndTheTableList) {
  TScriptedDialogsScope scope;
  TFMain w;
  connectDemo(w);
  chooseTable(w, QStringLiteral("ORDERS"));
  const QStringList tables = items(w.ComboBox1);
  const TDepTableNode* orders = w.DBStruct1->FindTable(QStringLiteral("ORDERS"));
  {
    QFile f(path_);  // the database file is no database any more
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 1000 copies of "garbage\n" give 8000 bytes of text, so SQLite can no longer read the file as
    // a database.
    f.write(QByteArray("garbage\n").repeated(1000));
  }
  scope.dialogs.answerMessage(mrYes);
  // Read1Click is called directly, so the queued Yes answers its question and the EDatabaseError
  // reaches the test.
  EXPECT_THROW(w.Read1Click(), EDatabaseError);
  EXPECT_EQ(items(w.ComboBox1), tables);
  EXPECT_EQ(w.DBStruct1->FindTable(QStringLiteral("ORDERS")), orders);
  EXPECT_FALSE(w.Strandix1->Active()) << "the views were closed before the read";
}

}  // namespace
}  // namespace strandix
