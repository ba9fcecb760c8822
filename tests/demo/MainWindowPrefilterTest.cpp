// The prefilter as a person meets it in the main window: with "Prefiltered"
// ticked, every opening of a table asks for a filter in the "Filtering
// expression" dialog, whose label clicks write quoted terms joined by "and"
// or "or"; the rows shown are those the expression selects. A refresh asks
// nothing, and every question cancelled adds nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>

#include "components/compose/NodeKeys.h"
#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "demo/MainWindow.h"
#include "platform/data/Field.h"
#include "platform/engine/Session.h"
#include "tests/common/WindowClicks.h"
#include "tests/demo/DemoWindowTest.h"

namespace strandix {
namespace {

const QString kCustNo = QStringLiteral("t1.CUST_NO");

class MainWindowPrefilter : public TDemoFilesTest {
 protected:
  void SetUp() override {
    TDemoFilesTest::SetUp();
    if (HasFatalFailure()) return;
    w_ = std::make_unique<TFMain>();
    w_->ComboBox2->setCurrentIndex(w_->ComboBox2->findText(QStringLiteral("DEMO")));
    w_->ComboBox2Change();
    w_->CBxPrefiltered->click();
  }
  void TearDown() override {
    w_.reset();
    TDemoFilesTest::TearDown();
  }
  void ChooseOrders() {
    w_->ComboBox1->setCurrentIndex(w_->ComboBox1->findText(QStringLiteral("ORDERS")));
    w_->ComboBox1Change();
  }
  TStrandix& View() { return *w_->Strandix1; }
  // The row of a column in the dialog's list: its position among the
  // columns. ORDERS's columns do not depend on the dialog.
  int RowOf(const QString& key) const { return int(orderColumns_.indexOf(key)); }
  // Opens ORDERS once without a filter, to learn its columns.
  void LearnColumns() {
    TPrefilterRun seen;
    dialogs().answerModal(RunPrefilter(seen, {}));
    ChooseOrders();
    orderColumns_ = View().ColumnKeys();
  }
  // Asks a click on a column for operator, value and, from the second term
  // on, a connector: queues those answers.
  void AnswerTerm(const QString& op, const QString& value, const QString& connector = QString()) {
    dialogs().answerModal(ClickWord(op));
    dialogs().answerInput(value);
    if (!connector.isEmpty()) dialogs().answerModal(ClickWord(connector));
  }
  QList<int> CustomersShown() {
    const int column = int(View().ColumnKeys().indexOf(kCustNo));
    QList<int> seen;
    for (View().First(); !View().Eof(); View().Next())
      seen << View().Fields(column)->AsVariant().toInt();
    return seen;
  }
  ScriptedDialogs& dialogs() { return scope_.dialogs; }

  TScriptedDialogsScope scope_;
  std::unique_ptr<TFMain> w_;
  QStringList orderColumns_;
};

TEST_F(MainWindowPrefilter, ClickedTermsJoinedByOrSelectTheRowsShown) {
  LearnColumns();
  int prefilterings = 0;
  View().OnPrefiltering = [&](QObject*) { ++prefilterings; };
  TPrefilterRun seen;
  dialogs().answerModal(RunPrefilter(seen, {RowOf(kCustNo), RowOf(kCustNo)}));
  AnswerTerm(QStringLiteral("="), QStringLiteral("1"));
  AnswerTerm(QStringLiteral("<="), QStringLiteral("2"), QStringLiteral("or"));
  ChooseOrders();

  EXPECT_EQ(prefilterings, 1);
  EXPECT_EQ(dialogs().unanswered(), 0);
  EXPECT_EQ(seen.title, QStringLiteral("Filtering expression"));
  EXPECT_EQ(seen.labels, View().ColumnKeys()) << "the columns as the grid titles them";
  const QString expression = QStringLiteral("t1.\"CUST_NO\" = 1 or t1.\"CUST_NO\" <= 2");
  EXPECT_EQ(seen.expression, expression);
  EXPECT_TRUE(View().QueryText().endsWith(" where (" + expression + ")"))
      << View().QueryText().toStdString();
  const QList<int> customers = CustomersShown();
  ASSERT_FALSE(customers.isEmpty());
  for (int c : customers) EXPECT_LE(c, 2);
}

TEST_F(MainWindowPrefilter, CancelledQuestionsAndAnEmptyBoxLeaveTheQueryUnfiltered) {
  LearnColumns();
  const QString unfiltered = View().QueryText();
  const int cust = RowOf(kCustNo);
  const struct {
    const char* what;
    std::function<void(TPrefilterRun&)> answer;
    QString boxAtTheEnd;
  } cases[] = {
      {"Cancel after typing",
       [&](TPrefilterRun& seen) {
         dialogs().answerModal(RunPrefilter(seen, {}, false, QStringLiteral("1=0")));
       },
       QStringLiteral("1=0")},
      {"OK on an empty box",
       [&](TPrefilterRun& seen) { dialogs().answerModal(RunPrefilter(seen, {})); }, QString()},
      {"the operator form closed, then the value box cancelled",
       [&](TPrefilterRun& seen) {
         dialogs().answerModal(RunPrefilter(seen, {cust, cust}));
         dialogs().answerModal(int(mrCancel));
         dialogs().answerModal(ClickWord(QStringLiteral("=")));
         dialogs().cancelInput();
       },
       QString()},
      {"a value the column's type cannot take",
       [&](TPrefilterRun& seen) {
         dialogs().answerModal(RunPrefilter(seen, {cust}));
         AnswerTerm(QStringLiteral("="), QStringLiteral("many"));
       },
       QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TPrefilterRun seen;
    c.answer(seen);
    ChooseOrders();
    EXPECT_EQ(dialogs().unanswered(), 0);
    EXPECT_EQ(seen.expression, c.boxAtTheEnd);
    EXPECT_EQ(View().QueryText(), unfiltered);
    EXPECT_TRUE(View().Active());
  }
  // The refused value was told, naming it.
  EXPECT_TRUE(dialogs().texts().last().contains(QStringLiteral("many")))
      << dialogs().texts().last().toStdString();
  EXPECT_EQ(dialogs().asked().last().kind, ScriptedDialogs::Kind::Message);

  // A connector form closed leaves the first term alone.
  TPrefilterRun seen;
  dialogs().answerModal(RunPrefilter(seen, {cust, cust}));
  AnswerTerm(QStringLiteral("="), QStringLiteral("3"));
  AnswerTerm(QStringLiteral("="), QStringLiteral("4"));
  dialogs().answerModal(int(mrCancel));
  ChooseOrders();
  EXPECT_EQ(seen.expression, QStringLiteral("t1.\"CUST_NO\" = 3"));
}

TEST_F(MainWindowPrefilter, ARefreshAsksNothingAndKeepsTheFilterAnOrdinaryOpeningAsksAgain) {
  LearnColumns();
  TPrefilterRun seen;
  dialogs().answerModal(RunPrefilter(seen, {}, true, QStringLiteral("t1.\"CUST_NO\" = 3")));
  ChooseOrders();
  const QString filtered = View().QueryText();
  ASSERT_TRUE(filtered.endsWith(QStringLiteral(" where (t1.\"CUST_NO\" = 3)")));
  int prefilterings = 0;
  View().OnPrefiltering = [&](QObject*) { ++prefilterings; };

  // A refresh: no answer is queued, so a question would fail the test.
  View().Refreshing = true;
  View().Close();
  View().Open();
  View().Refreshing = false;
  EXPECT_EQ(prefilterings, 0);
  EXPECT_EQ(View().QueryText(), filtered);
  for (int c : CustomersShown()) EXPECT_EQ(c, 3);

  // The tree window's OK button composes anew, and asks again.
  dialogs().answerModal(RunPrefilter(seen, {}));
  View().ApplySelection();
  EXPECT_EQ(prefilterings, 1);
  EXPECT_FALSE(View().QueryText().contains(QStringLiteral(" where ")));
}

TEST_F(MainWindowPrefilter, OfTwoEqualLabelsTheClickedOneNamesTheColumn) {
  w_->CBxExtend->click();
  LearnColumns();
  // The employees of an order (the sales representative, the packer, their
  // managers) each have a FIRST_NAME, labelled alike.
  QStringList firstNames;
  for (const QString& key : orderColumns_)
    if (FieldOfColumn(key) == QLatin1String("FIRST_NAME")) firstNames << key;
  ASSERT_GE(firstNames.size(), 2);
  TPrefilterRun seen;
  dialogs().answerModal(RunPrefilter(seen, {RowOf(firstNames.last())}));
  AnswerTerm(QStringLiteral("like"), QStringLiteral("A%"));
  ChooseOrders();
  EXPECT_EQ(seen.labels.count(QStringLiteral("FIRST_NAME")), firstNames.size());
  EXPECT_EQ(seen.expression, AliasOfColumn(firstNames.last()) + ".\"FIRST_NAME\" like 'A%'");
}

}  // namespace
}  // namespace strandix
