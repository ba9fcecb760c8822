// Navigation on the demo database of each engine: from an order to its
// customer's other orders and on to an order's items, and back twice to
// the row started from, beyond the first block of rows; the values a
// master's submenu follows are that master's own; a null link shows no
// rows; a step whose opening fails stays on its row; the origin filter
// survives the way back; and the grouped count.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <memory>

#include "components/compose/NodeKeys.h"
#include "components/model/StrandixError.h"
#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/errors/MessageError.h"
#include "platform/seam/Dialogs.h"
#include "platform/ui/qt/DBGrid.h"
#include "tests/common/QStringPrinting.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/components/FreshEngineDatabase.h"
#include "tools/demo-db/DemoDatabase.h"

namespace strandix::testing {
namespace {

class NavigationOnEngines : public ::testing::TestWithParam<TDbEngine> {
 protected:
  void SetUp() override {
    const TDbEngine e = GetParam();
    STRANDIX_REQUIRE_DB_ENGINE(e, facts);
    qputenv("STRANDIX_REGISTRY", dir_.filePath("registry.sqlite").toLocal8Bit());
    dbs_.SetDriverName(DriverOf(e));
    TParams& p = dbs_.Params();
    if (e == TDbEngine::SQLite) {
      p.setValue("PATH", dir_.filePath("demo.sqlite"));
    } else if (e == TDbEngine::Firebird) {
      p.setValue("SERVER NAME", facts.database);
      p.setValue("USER NAME", facts.user);
    } else {
      p.setValue("SERVER NAME", QStringLiteral("%1:%2").arg(facts.host).arg(facts.port));
      p.setValue("DATABASE NAME", facts.database);
      p.setValue("USER NAME", facts.user);
      p.setValue("PASSWORD", facts.password);
    }
    dbs_.TDatabase::SetConnected(true);
    LoadDemoDatabase(dbs_.Connection(), DriverOf(e));
    dbs_.SetTables(dbs_.ReadStructure());
    dbs_.MarkLinkKeys();
    view_.setObjectName(QStringLiteral("Strandix1"));
    view_.SetDBStruct(&dbs_);
    view_.SetPopupMenu(&menu_);
    // A window of a few blocks: the row left lies beyond it.
    view_.SetBlockRows(50);
    view_.SetWindowRows(150);
  }
  void TearDown() override {
    view_.Close();
    view_.SetDBStruct(nullptr);
    qunsetenv("STRANDIX_REGISTRY");
  }

  // The table as the engine spells it (PostgreSQL folds to lower case).
  QString Listed(const QString& table) const {
    for (const TDepTableNode* t = dbs_.Tables(); t; t = t->Next)
      if (t->TableName.compare(table, Qt::CaseInsensitive) == 0) return t->TableName;
    return table;
  }
  void Open(const char* table) {
    view_.SetTableName(Listed(QString::fromLatin1(table)));
    view_.Open();
  }
  // The current value of the column alias.FIELD.
  QVariant Value(const QString& alias, const char* field) const {
    for (int i = 0; i < view_.ColumnKeys().size(); ++i)
      if (view_.ColumnKeys()[i].compare(alias + "." + field, Qt::CaseInsensitive) == 0)
        return view_.Fields(i)->AsVariant();
    ADD_FAILURE() << "no column " << alias.toStdString() << "." << field;
    return {};
  }
  QVariant Value(const char* field) const { return Value(QStringLiteral("t1"), field); }
  // Every row's value of t1.FIELD, in the view's order.
  QVariantList Column(const char* field) {
    QVariantList values;
    for (view_.First(); !view_.Eof(); view_.Next()) values << Value(field);
    return values;
  }
  // The submenu of the checked master whose key ends in suffix.
  QMenu* Submenu(const QString& suffix) const {
    for (QAction* a : menu_.actions())
      if (a->menu() && a->data().toString().endsWith(suffix)) return a->menu();
    ADD_FAILURE() << "no submenu " << suffix.toStdString();
    return nullptr;
  }
  QAction* Entry(QMenu* menu, const QString& text, int skip = 0) const {
    if (!menu) return nullptr;
    const QList<QAction*> items = menu->actions();
    const int from = menu == &menu_ ? view_.FixedItemCount() : 0;
    for (int i = from; i < items.size(); ++i)
      if (items[i]->text() == text && skip-- == 0) return items[i];
    ADD_FAILURE() << "no entry " << text.toStdString();
    return nullptr;
  }
  void Choose(QAction* entry) {
    ASSERT_NE(entry, nullptr);
    view_.PopupOpened();
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
  }
  qint64 CountOf(const QString& sql) {
    std::unique_ptr<TCursor> c = dbs_.OpenCursor(sql);
    QVector<QVariant> row;
    EXPECT_TRUE(c->fetch(row)) << sql.toStdString();
    c->close();
    return row.value(0).toLongLong();
  }
  int Rows() {
    int n = 0;
    for (view_.First(); !view_.Eof(); view_.Next()) ++n;
    return n;
  }
  bool PreviousEnabled() const {
    return menu_.actions().value(view_.PreviousItemIndex())->isEnabled();
  }

  QTemporaryDir dir_;
  TDBStruct dbs_;
  QMenu menu_;
  TStrandix view_;
  TScriptedDialogsScope scope_;
};

TEST_P(NavigationOnEngines, TwoStepsForwardAndTwoBackLandOnTheRowStartedFrom) {
  Open("ORDERS");
  view_.SetRecNo(400);
  ASSERT_EQ(view_.RecNo(), 400);
  const QVariant startOrder = Value("ORDER_NO");
  const QVariant customer = Value("CUST_NO");
  EXPECT_FALSE(PreviousEnabled());

  // The customer's other orders, through the CUSTOMER submenu.
  Choose(Entry(Submenu(" : CUSTOMER (cust_no)"), "ORDERS (cust_no)"));
  ASSERT_TRUE(view_.Active());
  EXPECT_TRUE(view_.InNavigation());
  const QVariantList customers = Column("CUST_NO");
  ASSERT_FALSE(customers.isEmpty());
  EXPECT_EQ(customers.count(customer), customers.size());
  EXPECT_TRUE(Column("ORDER_NO").contains(startOrder));
  ASSERT_EQ(view_.HistoryCaptions().size(), 1);
  EXPECT_TRUE(view_.HistoryCaptions()[0].startsWith("CUST_NO=" + customer.toString() + ", ",
                                                    Qt::CaseInsensitive))
      << view_.HistoryCaptions()[0].toStdString();
  EXPECT_TRUE(PreviousEnabled());

  // One of them, and its items.
  view_.Last();
  const QVariant order = Value("ORDER_NO");
  Choose(Entry(&menu_, "ITEMS (order_no)"));
  const QVariantList orders = Column("ORDER_NO");
  EXPECT_EQ(orders.count(order), orders.size());
  EXPECT_EQ(
      orders.size(),
      CountOf(QStringLiteral("select count(*) from ITEMS where ORDER_NO=%1").arg(order.toInt())));
  EXPECT_EQ(view_.HistoryCaptions().size(), 2);
  EXPECT_EQ(view_.HistoryDepth(), 2);

  view_.GoBack();
  EXPECT_EQ(view_.TableName(), Listed("ORDERS"));
  EXPECT_TRUE(view_.InNavigation());
  EXPECT_EQ(Value("ORDER_NO"), order);
  EXPECT_EQ(view_.HistoryCaptions().size(), 1);
  EXPECT_TRUE(PreviousEnabled());

  view_.GoBack();
  EXPECT_FALSE(view_.InNavigation());
  EXPECT_EQ(Value("ORDER_NO"), startOrder);
  EXPECT_EQ(view_.RecNo(), 400);
  EXPECT_TRUE(view_.HistoryCaptions().isEmpty());
  EXPECT_EQ(view_.HistoryDepth(), 0);
  EXPECT_FALSE(PreviousEnabled());
  // All the order's rows are there again, not only the customer's.
  EXPECT_EQ(Rows(), CountOf(QStringLiteral("select count(*) from ORDERS")));
}

TEST_P(NavigationOnEngines, AMastersSubmenuFollowsTheMastersOwnValuesThroughAChainOfJoins) {
  view_.SetExtended(true);
  Open("EMPLOYEE");
  // An employee whose manager is someone else: the two share the column
  // name EMP_NO, the manager's in the manager's alias.
  while (!view_.Eof() && Value("MANAGER_NO").isNull()) view_.Next();
  ASSERT_FALSE(view_.Eof());
  const QVariant employee = Value("EMP_NO");
  const QVariant manager = Value("MANAGER_NO");
  QMenu* managerMenu = Submenu(" : EMPLOYEE (manager_no)");
  ASSERT_NE(managerMenu, nullptr);

  // The manager's own reports: the employee among them.
  Choose(Entry(managerMenu, "EMPLOYEE (manager_no)"));
  const QVariantList managers = Column("MANAGER_NO");
  EXPECT_EQ(managers.count(manager), managers.size());
  EXPECT_TRUE(Column("EMP_NO").contains(employee));
  view_.GoBack();
  EXPECT_EQ(Value("EMP_NO"), employee);

  // Items of the orders the manager sold: ORDERS joined in as ti1.
  managerMenu = Submenu(" : EMPLOYEE (manager_no)");
  const QList<QAction*> items = managerMenu->actions();
  qsizetype at = -1;
  for (qsizetype i = 0; i < items.size() && at < 0; ++i)
    if (items[i]->text() == "ORDERS (sales_rep_no)") at = i + 1;
  ASSERT_GT(at, 0);
  ASSERT_EQ(items[at]->text(), "ITEMS (order_no)");
  Choose(items[at]);
  const TDialect dialect(dbs_.Dialect(), dbs_.ServerVersion());
  EXPECT_EQ(view_.Lists().OriginFilter,
            dialect.QuoteColumn("ti1", view_.NavigationOrigin().Origins[0].DepField) + "=" +
                manager.toString());
  EXPECT_EQ(Rows(), CountOf(QStringLiteral("select count(*) from ITEMS i join ORDERS o on "
                                           "o.ORDER_NO=i.ORDER_NO where o.SALES_REP_NO=%1")
                                .arg(manager.toInt())));
  view_.GoBack();
  EXPECT_EQ(Value("EMP_NO"), employee);
}

TEST_P(NavigationOnEngines, ANullLinkShowsNoRowsAndAnEmptyViewDisablesItsEntries) {
  Open("EMPLOYEE");
  while (!view_.Eof() && !Value("MANAGER_NO").isNull()) view_.Next();
  ASSERT_FALSE(view_.Eof());
  // The manager's columns are null: employees without a manager are not
  // the manager's reports.
  Choose(Entry(Submenu(" : EMPLOYEE (manager_no)"), "EMPLOYEE (manager_no)"));
  EXPECT_TRUE(view_.Active());
  EXPECT_TRUE(view_.IsEmpty());
  view_.PopupOpened();
  const QList<QAction*> items = menu_.actions();
  for (const char* name : {"MenuItemCount"})
    EXPECT_FALSE(menu_.findChild<QAction*>(name)->isEnabled()) << name;
  EXPECT_FALSE(items[view_.FixedItemCount()]->isEnabled());
  EXPECT_TRUE(PreviousEnabled());
  // Navigating from no row does nothing.
  items[view_.FixedItemCount()]->trigger();
  EXPECT_EQ(view_.HistoryDepth(), 1);
}

TEST_P(NavigationOnEngines, AStepWhoseOpeningFailsStaysOnItsRow) {
  Open("ORDERS");
  view_.SetRecNo(300);
  const QVariant start = Value("ORDER_NO");
  view_.SetShowSQL(true);
  ScriptedDialogs& d = scope_.dialogs;
  const auto broken = [](QObject* form) {
    form->findChild<QPlainTextEdit*>()->setPlainText("select no_such_column from no_such_table");
    return int(mrOk);
  };
  struct TCase {
    const char* name;
    ScriptedDialogs::FormScript preview;
  } cases[] = {{"cancelled preview", [](QObject*) { return int(mrCancel); }},
               {"server error", broken}};
  for (const TCase& c : cases) {
    const bool failing = std::string(c.name) == "server error";
    d.answerModal(c.preview);            // the step's statement
    d.answerModal(int(mrOk));            // the statement of the row left, again
    if (failing) d.answerMessage(mrOk);  // the menu entry shows what the server said
    const int asked = int(d.asked().size());
    QAction* entry = Entry(&menu_, "ITEMS (order_no)");
    EXPECT_NO_THROW(Choose(entry)) << c.name << ": the entry ends its own error";
    EXPECT_EQ(d.unanswered(), 0) << c.name;
    if (failing) {
      ASSERT_GT(d.asked().size(), asked);
      EXPECT_EQ(d.asked().back().type, TMsgDlgType::mtError);
      EXPECT_TRUE(
          d.asked().back().text.contains(QStringLiteral("no_such_table"), Qt::CaseInsensitive))
          << d.asked().back().text.toStdString();
    }
    EXPECT_TRUE(view_.Active()) << c.name;
    EXPECT_EQ(view_.TableName(), Listed("ORDERS")) << c.name;
    EXPECT_FALSE(view_.InNavigation()) << c.name;
    EXPECT_EQ(Value("ORDER_NO"), start) << c.name;
    EXPECT_EQ(view_.HistoryDepth(), 0) << c.name;
    EXPECT_TRUE(view_.HistoryCaptions().isEmpty()) << c.name;
    EXPECT_FALSE(PreviousEnabled()) << c.name;
  }
}

TEST_P(NavigationOnEngines, TheOriginFilterComesBackWithItsLevel) {
  Open("CUSTOMER");
  view_.SetRecNo(5);
  const QVariant customer = Value("CUST_NO");
  Choose(Entry(&menu_, "ORDERS (cust_no)"));
  const QString filter = view_.Lists().OriginFilter;
  Choose(Entry(&menu_, "ITEMS (order_no)"));
  view_.GoBack();
  EXPECT_EQ(view_.Lists().OriginFilter, filter);
  // An option that composes the view again keeps the customer's orders.
  view_.SetOuterJoin(!view_.OuterJoin());
  const QVariantList customers = Column("CUST_NO");
  EXPECT_EQ(customers.count(customer), customers.size());
  EXPECT_EQ(
      customers.size(),
      CountOf(
          QStringLiteral("select count(*) from ORDERS where CUST_NO=%1").arg(customer.toInt())));
}

TEST_P(NavigationOnEngines, CountGroupsTheRowsOfTheNavigationOnly) {
  Open("CUSTOMER");
  view_.SetRecNo(3);
  const QVariant customer = Value("CUST_NO");
  Choose(Entry(&menu_, "ORDERS (cust_no)"));
  const int rows = Rows();
  int repColumn = -1;
  for (int i = 0; i < view_.ColumnKeys().size(); ++i)
    if (view_.ColumnKeys()[i].compare("t1.SALES_REP_NO", Qt::CaseInsensitive) == 0) repColumn = i;
  ASSERT_GE(repColumn, 0);

  // What the result window's grid shows: its titles, then one line a row.
  QStringList titles;
  const auto counted = [&titles](QStringList& lines) {
    return [&lines, &titles](QObject* form) {
      auto* query = form->findChild<TQuery*>(QStringLiteral("CountQuery"));
      const QAbstractItemModel* grid = form->findChild<TDBGrid*>()->model();
      titles.clear();
      for (int i = 0; i < grid->columnCount(); ++i)
        titles << grid->headerData(i, Qt::Horizontal).toString();
      lines.clear();
      for (query->First(); !query->Eof(); query->Next()) {
        QStringList cells;
        for (int i = 0; i < query->FieldCount(); ++i) cells << query->Fields(i)->AsString();
        lines << cells.join('|');
      }
      lines.sort();
      return int(mrOk);
    };
  };
  QStringList all, grouped, expected;
  scope_.dialogs.answerModal(int(mrOk)).answerModal(counted(all));
  view_.CountGroupBy();
  EXPECT_EQ(all, QStringList{QString::number(rows)});
  EXPECT_EQ(titles, QStringList{"Count"});

  scope_.dialogs
      .answerModal([repColumn](QObject* form) {
        auto* list = form->findChild<QListWidget*>(QStringLiteral("GroupByList"));
        list->item(repColumn)->setSelected(true);
        return int(mrOk);
      })
      .answerModal(counted(grouped));
  view_.CountGroupBy();
  std::unique_ptr<TCursor> c = dbs_.OpenCursor(
      QStringLiteral("select SALES_REP_NO, count(*) from ORDERS where CUST_NO=%1 group by "
                     "SALES_REP_NO")
          .arg(customer.toInt()));
  QVector<QVariant> row;
  while (c->fetch(row))
    expected << (row[0].isNull() ? QString() : row[0].toString()) + "|" + row[1].toString();
  c->close();
  expected.sort();
  EXPECT_EQ(grouped, expected);
  // Titled as the grid titles the column chosen, whatever the server calls it.
  EXPECT_EQ(titles, (QStringList{view_.Fields(repColumn)->DisplayLabel(), "Count"}));
  // Nothing of the view changed.
  EXPECT_EQ(Rows(), rows);
  EXPECT_EQ(view_.HistoryDepth(), 1);
}

TEST_P(NavigationOnEngines, CountOfAnEditedStatementCountsTheRowsItSelects) {
  // The person narrows the rows in the SQL preview; the composed FROM and
  // WHERE would count all 3,000 orders.
  view_.SetShowSQL(true);
  const QString edited = QStringLiteral("select * from ORDERS where CUST_NO < 10");
  scope_.dialogs.answerModal([&edited](QObject* form) {
    form->findChild<QPlainTextEdit*>()->setPlainText(edited);
    return int(mrOk);
  });
  Open("ORDERS");
  ASSERT_TRUE(view_.StatementEdited());
  const qint64 expected = CountOf(QStringLiteral("select count(*) from ORDERS where CUST_NO < 10"));
  ASSERT_GT(expected, 0);
  ASSERT_LT(expected, CountOf(QStringLiteral("select count(*) from ORDERS")));

  QString shown;
  QString total;
  scope_.dialogs
      .answerModal(int(mrOk))  // no column picked: one total
      .answerModal([&shown](QObject* form) {
        shown = form->findChild<QPlainTextEdit*>()->toPlainText();
        return int(mrOk);
      })
      .answerModal([&total](QObject* form) {
        auto* query = form->findChild<TQuery*>(QStringLiteral("CountQuery"));
        query->First();
        total = query->Fields(0)->AsString();
        return int(mrOk);
      });
  view_.CountGroupBy();
  EXPECT_TRUE(shown.contains(edited)) << shown.toStdString();
  EXPECT_EQ(total, QString::number(expected));

  // Grouped by a column of a statement whose columns are its own: refused,
  // with what to do instead.
  scope_.dialogs.answerModal([](QObject* form) {
    form->findChild<QListWidget*>(QStringLiteral("GroupByList"))->item(0)->setSelected(true);
    return int(mrOk);
  });
  try {
    view_.CountGroupBy();
    ADD_FAILURE() << "grouped an edited statement";
  } catch (const EStrandixError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Open the table again")))
        << e.Message().toStdString();
  }
  EXPECT_EQ(scope_.dialogs.unanswered(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, NavigationOnEngines,
                         ::testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL,
                                           TDbEngine::MariaDB, TDbEngine::Firebird),
                         [](const ::testing::TestParamInfo<TDbEngine>& info) {
                           return std::string(DbEngineName(info.param));
                         });

}  // namespace
}  // namespace strandix::testing
