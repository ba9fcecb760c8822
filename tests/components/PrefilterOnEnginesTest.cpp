// The prefilter on each engine: terms clicked together in the "Filtering
// expression" dialog are quoted and written as that engine reads them, and
// an "or" in the expression stays inside its parentheses: the rows of a
// navigation's origin filter or of an extra condition are the only ones
// that come back.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "platform/data/Field.h"
#include "tests/common/WindowClicks.h"
#include "tests/components/FreshEngineDatabase.h"

namespace strandix::testing {
namespace {

constexpr int kOrders = 24;

class PrefilterOnEngines : public ::testing::TestWithParam<TDbEngine> {
 protected:
  void SetUp() override {
    engine_ = GetParam();
    STRANDIX_REQUIRE_DB_ENGINE(engine_, facts);
    qputenv("STRANDIX_REGISTRY", dir_.filePath("registry.sqlite").toLocal8Bit());
    ConnectFreshDatabase(engine_, facts, QStringLiteral("strandix_prefilter"), dir_.path(), dbs_);
    if (HasFatalFailure()) return;
    // pcust(id, name); pord(id, cust_id, note): the order i belongs to
    // customer 1 + i % 3 and has the note "a", "b", "c" or "d" by i % 4.
    RunDdl(dbs_, {"CREATE TABLE " + N("pcust") + " (" + N("id") +
                      " INTEGER NOT NULL PRIMARY KEY, " + N("name") + " VARCHAR(20))",
                  "CREATE TABLE " + N("pord") + " (" + N("id") + " INTEGER NOT NULL PRIMARY KEY, " +
                      N("cust_id") + " INTEGER REFERENCES " + N("pcust") + " (" + N("id") + "), " +
                      N("note") + " VARCHAR(20))"});
    if (HasFatalFailure()) return;
    for (int c = 1; c <= 3; ++c) InsertRow(dbs_, N("pcust"), {c, QStringLiteral("c%1").arg(c)});
    for (int i = 1; i <= kOrders; ++i)
      InsertRow(dbs_, N("pord"), {i, 1 + i % 3, QString(QChar(u'a' + i % 4))});
    dbs_.SetTables(dbs_.ReadStructure());
    dbs_.MarkLinkKeys();
    view_.SetDBStruct(&dbs_);
    view_.SetTableName(QStringLiteral("pord"));
    view_.SetPreFiltered(true);
    TView::SetPrefilterHook(&TView::PrefilterDialog);
  }
  void TearDown() override {
    TView::SetPrefilterHook(nullptr);
    view_.Close();
    view_.SetDBStruct(nullptr);
    qunsetenv("STRANDIX_REGISTRY");
  }
  QString N(const char* name) const { return DdlName(engine_, QString::fromLatin1(name)); }
  QString Column(const char* key) const {
    return TDialect(dbs_.Dialect(), dbs_.ServerVersion()).QuoteColumnKey(QLatin1String(key));
  }
  // The ids of the rows shown, in the view's order.
  QList<int> Ids() {
    QList<int> ids;
    for (view_.First(); !view_.Eof(); view_.Next()) ids << view_.Fields(0)->AsVariant().toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  static QList<int> Expected(const std::function<bool(int id, int cust, QChar note)>& keep) {
    QList<int> ids;
    for (int i = 1; i <= kOrders; ++i)
      if (keep(i, 1 + i % 3, QChar(u'a' + i % 4))) ids << i;
    return ids;
  }

  TDbEngine engine_ = TDbEngine::SQLite;
  QTemporaryDir dir_;
  TDBStruct dbs_;
  TStrandix view_;
  TScriptedDialogsScope scope_;
};

TEST_P(PrefilterOnEngines, ClickedOrTermsStayInsideTheNavigationFilter) {
  // As a navigation from customer 1 leaves the view.
  view_.Lists().NavigationSource = QStringLiteral("pcust");
  view_.Lists().OriginFilter = Column("t1.cust_id") + QStringLiteral(" = 1");
  TPrefilterRun seen;
  scope_.dialogs.answerModal(RunPrefilterOnLabels(seen, {"t1.note", "t1.note"}));
  scope_.dialogs.answerModal(ClickWord(QStringLiteral("=")));
  scope_.dialogs.answerInput(QStringLiteral("a"));
  scope_.dialogs.answerModal(ClickWord(QStringLiteral("=")));
  scope_.dialogs.answerInput(QStringLiteral("b"));
  scope_.dialogs.answerModal(ClickWord(QStringLiteral("or")));
  view_.Open();

  const QString expression = Column("t1.note") + QStringLiteral(" = 'a' or ") + Column("t1.note") +
                             QStringLiteral(" = 'b'");
  EXPECT_EQ(seen.expression, expression);
  EXPECT_TRUE(view_.QueryText().contains("(" + expression + ")"))
      << view_.QueryText().toStdString();
  EXPECT_EQ(Ids(), Expected([](int, int cust, QChar note) {
              return cust == 1 && (note == u'a' || note == u'b');
            }));
}

TEST_P(PrefilterOnEngines, ATypedOrStaysInsideBeforeAnExtraCondition) {
  view_.Lists().ExtraCondition = Column("t1.id") + QStringLiteral(" <= 12");
  TPrefilterRun seen;
  const QString typed = Column("t1.note") + QStringLiteral(" = 'c' or ") + Column("t1.cust_id") +
                        QStringLiteral(" = 2");
  scope_.dialogs.answerModal(RunPrefilter(seen, {}, true, typed));
  view_.Open();
  EXPECT_EQ(Ids(), Expected([](int id, int cust, QChar note) {
              return id <= 12 && (note == u'c' || cust == 2);
            }));
}

INSTANTIATE_TEST_SUITE_P(EachEngine, PrefilterOnEngines,
                         ::testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL,
                                           TDbEngine::MariaDB, TDbEngine::Firebird),
                         [](const auto& info) { return std::string(DbEngineName(info.param)); });

}  // namespace
}  // namespace strandix::testing
