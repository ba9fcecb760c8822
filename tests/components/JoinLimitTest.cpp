// Two tables that reference each other and a third that references both:
// allowed deep enough, the tree of the third grows far beyond what SQLite
// (64 tables) and MariaDB (61) join. On every engine the tree stops at the
// engine's bound with both direct masters and both chains kept level with
// each other, the view opens, and the tree window says what was left out.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>
#include <algorithm>

#include "components/compose/NodeKeys.h"
#include "components/compose/TreeBuilding.h"
#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "tests/components/FreshEngineDatabase.h"

namespace strandix::testing {
namespace {

int ExpectedBound(TDbEngine e) {
  switch (e) {
    case TDbEngine::SQLite:
      return 64;
    case TDbEngine::MariaDB:
      return 61;
    case TDbEngine::PostgreSQL:  // no limit of its own: the 255 aliases
    case TDbEngine::Firebird:    // 255 tables in one SELECT
      return 255;
  }
  return 0;
}

class JoinLimit : public ::testing::TestWithParam<TDbEngine> {
 protected:
  void SetUp() override {
    engine_ = GetParam();
    STRANDIX_REQUIRE_DB_ENGINE(engine_, facts);
    qputenv("STRANDIX_REGISTRY", dir_.filePath("registry.sqlite").toLocal8Bit());
    ConnectFreshDatabase(engine_, facts, QStringLiteral("strandix_joins"), dir_.path(), dbs_);
    if (HasFatalFailure()) return;
    CreateTables();
    if (HasFatalFailure()) return;
    dbs_.SetTables(dbs_.ReadStructure());
    dbs_.MarkLinkKeys();
    view_.SetDBStruct(&dbs_);
  }
  void TearDown() override {
    view_.Close();
    view_.SetDBStruct(nullptr);
    qunsetenv("STRANDIX_REGISTRY");
  }

  // store(id, staff_id) and staff(id, store_id) reference each other,
  // payment(id, store_id, staff_id) both. One row each, all linked.
  void CreateTables() {
    auto n = [&](const char* name) { return DdlName(engine_, QString::fromLatin1(name)); };
    auto reference = [&](const char* column, const char* master) {
      return QStringLiteral("%1 INTEGER REFERENCES %2 (%3)").arg(n(column), n(master), n("id"));
    };
    const QString key = n("id") + QStringLiteral(" INTEGER NOT NULL PRIMARY KEY");
    if (engine_ == TDbEngine::SQLite) {
      // SQLite takes references to tables yet to come and checks none.
      RunDdl(dbs_, {"CREATE TABLE " + n("store") + " (" + key + ", " +
                        reference("staff_id", "staff") + ")",
                    "CREATE TABLE " + n("staff") + " (" + key + ", " +
                        reference("store_id", "store") + ")"});
    } else {
      RunDdl(dbs_, {"CREATE TABLE " + n("store") + " (" + key + ", " + n("staff_id") + " INTEGER)",
                    "CREATE TABLE " + n("staff") + " (" + key + ", " + n("store_id") + " INTEGER)",
                    "ALTER TABLE " + n("store") + " ADD FOREIGN KEY (" + n("staff_id") +
                        ") REFERENCES " + n("staff") + " (" + n("id") + ")",
                    "ALTER TABLE " + n("staff") + " ADD FOREIGN KEY (" + n("store_id") +
                        ") REFERENCES " + n("store") + " (" + n("id") + ")"});
    }
    RunDdl(dbs_, {"CREATE TABLE " + n("payment") + " (" + key + ", " +
                  reference("store_id", "store") + ", " + reference("staff_id", "staff") + ")"});
    if (HasFatalFailure()) return;
    InsertRow(dbs_, n("store"), {1, QVariant(QMetaType::fromType<int>())});
    InsertRow(dbs_, n("staff"), {1, 1});
    RunDdl(dbs_, {"UPDATE " + n("store") + " SET " + n("staff_id") + " = 1"});
    InsertRow(dbs_, n("payment"), {1, 1, 1});
  }

  TDbEngine engine_ = TDbEngine::SQLite;
  QTemporaryDir dir_;
  TDBStruct dbs_;
  TStrandix view_;
};

// The depth of the deepest master below a node.
int Depth(const TTVNode* node) {
  int deepest = 0;
  for (const TTVNode* c = node->FirstChild; c; c = c->Next)
    if (IsMasterState(c->StateIndex)) deepest = std::max(deepest, 1 + Depth(c));
  return deepest;
}

void AliasesInOrder(const TTVNode* node, QList<int>& out) {
  out << node->AliasNumber;
  for (const TTVNode* c = node->FirstChild; c; c = c->Next)
    if (IsMasterState(c->StateIndex)) AliasesInOrder(c, out);
}

TEST_P(JoinLimit, TreeStopsAtTheEnginesBoundNearestMastersFirst) {
  const int bound = ExpectedBound(engine_);
  EXPECT_EQ(TableNodeBound(dbs_), bound);
  view_.SetMaxPassInDepth(255);
  view_.SetTableName("payment");
  try {
    view_.Open();
  } catch (const std::exception& e) {
    FAIL() << e.what();
  }
  const TTVNode* root = dbs_.FindTable("payment")->Tree;
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(TableNodeCount(root), bound);

  // Both direct masters, and their chains one level apart at most.
  const TTVNode* store = root->FirstChild->Next;
  ASSERT_NE(store, nullptr);
  const TTVNode* staff = store->Next;
  ASSERT_NE(staff, nullptr);
  EXPECT_EQ(store->Table, dbs_.FindTable("store"));
  EXPECT_EQ(staff->Table, dbs_.FindTable("staff"));
  EXPECT_LE(std::abs(Depth(store) - Depth(staff)), 1);

  QList<int> aliases;
  AliasesInOrder(root, aliases);
  for (int i = 0; i < aliases.size(); ++i) EXPECT_EQ(aliases[i], i + 1);

  // Left out: the other master of the last level and the one below the
  // last master kept.
  EXPECT_EQ(view_.LeftOutMasters(), 2);
  EXPECT_EQ(view_.LeftOutNote().contains(QString::number(bound)), true)
      << view_.LeftOutNote().toStdString();
  EXPECT_FALSE(view_.NoteLabel()->isHidden());

  // The query joined them all and found the row.
  EXPECT_EQ(view_.ColumnKeys().size(), view_.FieldCount());
  EXPECT_EQ(view_.RecordCount(), 1);
}

std::string EngineCaseName(const ::testing::TestParamInfo<TDbEngine>& info) {
  return DbEngineName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Engines, JoinLimit,
                         ::testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL,
                                           TDbEngine::MariaDB, TDbEngine::Firebird),
                         EngineCaseName);

}  // namespace
}  // namespace strandix::testing
