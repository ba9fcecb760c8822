// Fields, moving through rows, Locate and the suspension of notifications.
#include "platform/data/Query.h"
#include "platform/engine/EngineErrors.h"
#include "tests/data/DataFixture.h"

namespace strandix::testing {
namespace {

// Fixture for the row and field tests, run once per engine through the parameter inherited from
// DataEngineTest; the events tests further down use a separate fixture on SQLite alone.
class DataSetTest : public DataEngineTest {
 protected:
  // dpeople: 500 rows; k1 = i % 7, k2 = i, name 'n<i>'; rows 3 and 4 have
  // k1 NULL, row 4 also name NULL; row 10's name differs only by case.
  void MakePeople() {
    DropLater(QStringLiteral("dpeople"));
    // k1 and name stay nullable so that rows 3 and 4 can hold the NULLs the Locate cases search
    // for.
    Exec({QStringLiteral("CREATE TABLE dpeople (k1 integer, k2 integer, name varchar(20))")});
    // The Firebird block must build exactly the rows of the loop below, since the Locate cases
    // depend on each value, for example row 10 being 'N5'.
    if (Engine() == DataEngine::Firebird) {
      // One statement instead of 500 round trips to the embedded engine.
      Exec({QStringLiteral(
          "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= 500) DO BEGIN "
          "INSERT INTO dpeople VALUES (IIF(:i IN (3, 4), NULL, MOD(:i, 7)), :i, "
          "IIF(:i = 4, NULL, IIF(:i = 10, 'N5', 'n' || :i))); i = i + 1; END END")});
      // Return here so the rows are not inserted a second time by the VALUES list below.
      return;
    }
    QStringList rows;
    for (int i = 1; i <= 500; ++i) {
      // Example: i = 300 gives k1 = 300 % 7 = 6, while i = 3 and i = 4 give NULL.
      const QString k1 = (i == 3 || i == 4) ? QStringLiteral("NULL") : QString::number(i % 7);
      // Row 10 is named 'N5' rather than 'n10', so a case-sensitive search for 'n10' finds
      // nothing, and 'N5' matches row 10 alone even though row 5 is 'n5'.
      const QString name = i == 4    ? QStringLiteral("NULL")
                           : i == 10 ? QStringLiteral("'N5'")
                                     : QStringLiteral("'n%1'").arg(i);
      // k2 equals i, so ordering by k2 makes each row's RecNo equal its k2.
      rows << QStringLiteral("(%1, %2, %3)").arg(k1).arg(i).arg(name);
    }
    Exec({QStringLiteral("INSERT INTO dpeople VALUES ") + rows.join(QLatin1Char(','))});
  }
  // Returns an open query whose first row has k2 = 1, so RecNo and k2 agree; the caller owns it.
  std::unique_ptr<TQuery> OpenPeople() {
    auto q = std::make_unique<TQuery>();
    q->SetDatabase(db_.get());
    q->SetSQLText(QStringLiteral("SELECT k1, k2, name FROM dpeople ORDER BY k2"));
    q->Open();
    return q;
  }
};

TEST_P(DataSetTest, FieldByNameFindsTheFirstFieldOfThatNameWithoutRegardToCase) {
  TQuery q;
  // The name is set so the test can check that the missing-field error names the dataset.
  q.setObjectName(QStringLiteral("Query1"));
  q.SetDatabase(db_.get());
  // Firebird needs a FROM clause, so it reads the one-row RDB$DATABASE; the other engines accept
  // SELECT without FROM.
  const QString from =
      Engine() == DataEngine::Firebird ? QStringLiteral(" FROM RDB$DATABASE") : QString();
  q.SetSQLText(QStringLiteral("SELECT 1 AS code, 2 AS CODE, 3 AS other") + from);
  q.Open();
  // 'code' and 'CODE' stay two separate fields, giving three in all.
  ASSERT_EQ(q.FieldCount(), 3);
  // 'Code' matches both fields regardless of case; the value 1 shows that the first one wins.
  EXPECT_EQ(q.FieldByName(QStringLiteral("Code"))->AsString(), QStringLiteral("1"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("code"))->Index(), 0);
  // FieldNo is one-based while Index is zero-based: the third field has Index 2 and FieldNo 3.
  EXPECT_EQ(q.Fields(2)->FieldNo(), 3);
  // FindField answers null for an unknown name, whereas FieldByName throws.
  EXPECT_EQ(q.FindField(QStringLiteral("missing")), nullptr);
  try {
    q.FieldByName(QStringLiteral("missing"));
    FAIL() << "no error for a missing field";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("'missing'"))) << e.what();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Query1"))) << e.what();
  }
  q.Close();
  EXPECT_EQ(q.FieldCount(), 0);  // fields go with the opening
}

TEST_P(DataSetTest, LocateSearchesFromTheFirstRowFetchingAsNeeded) {
  MakePeople();
  auto q = OpenPeople();
  struct TCase {
    const char* what;
    QString fields;
    QVariant values;
    int recNo;  // 0: not found
  } cases[] = {
      {"one field", "K2", 300, 300},
      {"two fields", "k1;k2", QVariantList{300 % 7, 300}, 300},
      {"text", "name", QStringLiteral("n450"), 450},
      {"case-sensitive", "name", QStringLiteral("n10"), 0},
      {"case-sensitive, other case", "name", QStringLiteral("N5"), 10},
      {"null equals null", "k1;name", QVariantList{QVariant(), QVariant()}, 4},
      {"null key, text value", "k1;name", QVariantList{QVariant(), QStringLiteral("n3")}, 3},
      {"not found", "k1;k2", QVariantList{1, 2}, 0},
      {"number as text", "k2", QStringLiteral("77"), 77},
  };
  // Every case starts from row 6, so finding row 3 or 4 shows the search begins at the first row,
  // and a miss shows row 6 is kept.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    q->First();
    q->MoveBy(5);
    ASSERT_EQ(q->RecNo(), 6);
    // Fields are separated by ';' and take either one value or a list in the same order. Example:
    // 'two fields' searches k1 = 300 % 7 = 6 and k2 = 300. 'null key, text value' matches only row
    // 3, since row 4's name is NULL.
    const bool found = q->Locate(c.fields, c.values);
    EXPECT_EQ(found, c.recNo != 0);
    // Not found: the current row stays.
    EXPECT_EQ(q->RecNo(), c.recNo ? c.recNo : 6);
    if (c.recNo) {
      EXPECT_EQ(q->FieldByName(QStringLiteral("k2"))->AsVariant().toInt(), c.recNo);
    }
  }
  // An unknown field in Locate throws, as FieldByName does.
  EXPECT_THROW(q->Locate(QStringLiteral("nosuch"), 1), EDatabaseError);
}

TEST_P(DataSetTest, NextFetchesUntilEofAndFirstReturns) {
  MakePeople();
  auto q = OpenPeople();
  EXPECT_TRUE(q->Bof());
  // RecordCount counts only the rows fetched so far.
  EXPECT_EQ(q->RecordCount(), 1);  // opening reads the first row only
  int seen = 0;
  while (!q->Eof()) {
    ++seen;
    q->Next();
  }
  EXPECT_EQ(seen, 500);
  // Reaching Eof leaves the position on the last row, 500.
  EXPECT_EQ(q->RecNo(), 500);
  EXPECT_TRUE(q->AllRowsFetched());
  q->First();
  EXPECT_EQ(q->FieldByName(QStringLiteral("k2"))->AsString(), QStringLiteral("1"));
  // MoveBy returns how far it actually moved: from row 1, a step back of 3 moves none and sets
  // Bof.
  EXPECT_EQ(q->MoveBy(-3), 0);
  EXPECT_TRUE(q->Bof());
  q->Last();
  EXPECT_EQ(q->RecNo(), 500);
}

TEST_P(DataSetTest, AnEmptyResultIsEofAndBofAndItsFieldsAreNull) {
  MakePeople();
  TQuery q;
  q.SetDatabase(db_.get());
  q.SetSQLText(QStringLiteral("SELECT k1, name FROM dpeople WHERE k2 < 0"));
  q.Open();
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_TRUE(q.Eof());
  EXPECT_TRUE(q.Bof());
  // RecNo 0 means there is no current row.
  EXPECT_EQ(q.RecNo(), 0);
  // The fields exist without a row and read as null.
  EXPECT_TRUE(q.Fields(1)->IsNull());
  EXPECT_FALSE(q.Locate(QStringLiteral("k1"), QVariant()));
  q.Next();
  EXPECT_TRUE(q.Eof());
}

// The edit form's lookup grids, content windows and the main view read
// rows of one database at the same time.
TEST_P(DataSetTest, TwoQueriesOnOneDatabaseReadRowsAtTheSameTime) {
  MakePeople();
  auto first = OpenPeople();
  auto second = OpenPeople();
  // Both cursors advance 300 times from row 1 and so stand on k2 = 301 each, independently of one
  // another.
  for (int i = 0; i < 300; ++i) {
    first->Next();
    second->Next();
  }
  EXPECT_EQ(first->FieldByName(QStringLiteral("k2"))->AsString(), QStringLiteral("301"));
  EXPECT_EQ(second->FieldByName(QStringLiteral("k2"))->AsString(), QStringLiteral("301"));
  // An edit form's statement runs while the view still has rows to read.
  EXPECT_EQ(db_->ExecSQL(QStringLiteral("UPDATE dpeople SET name = 'changed' WHERE k2 = 1")), 1);
  first->Next();
  EXPECT_EQ(first->FieldByName(QStringLiteral("k2"))->AsString(), QStringLiteral("302"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSetTest, ::testing::ValuesIn(kAllDataEngines),
                         DataEngineParamName);

class DataSetEventsTest : public DataEngineTest {};

TEST_P(DataSetEventsTest, DisableControlsNestsAndSuspendsNotifications) {
  TQuery q;
  q.SetDatabase(db_.get());
  // Three rows, so the Next after opening has a row to fetch.
  q.SetSQLText(QStringLiteral("SELECT 1 AS a UNION ALL SELECT 2 UNION ALL SELECT 3"));
  int moved = 0, appended = 0, changed = 0, opened = 0, closed = 0, layout = 0;
  QObject::connect(&q, &TDataSet::currentRowChanged, [&] { ++moved; });
  QObject::connect(&q, &TDataSet::rowsAppended, [&] { ++appended; });
  QObject::connect(&q, &TDataSet::dataChanged, [&] { ++changed; });
  QObject::connect(&q, &TDataSet::opened, [&] { ++opened; });
  QObject::connect(&q, &TDataSet::closed, [&] { ++closed; });
  QObject::connect(&q, &TDataSet::fieldsChanged, [&] { ++layout; });
  q.Open();
  EXPECT_EQ(opened, 1);
  // Opening read only one row, so this Next fires one move and one append.
  q.Next();
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(appended, 1);

  // Disabling nests: two calls need two EnableControls before notices resume.
  q.DisableControls();
  q.DisableControls();
  q.Next();
  q.First();
  q.Fields(0)->SetVisible(false);
  q.Fields(0)->SetDisplayLabel(QStringLiteral("Alpha"));
  q.Close();
  q.Open();
  // The first enable only lowers the depth, so nothing is sent yet.
  q.EnableControls();
  EXPECT_TRUE(q.ControlsDisabled());
  EXPECT_EQ(changed, 0);
  q.EnableControls();
  EXPECT_FALSE(q.ControlsDisabled());
  // Moves, fetches, field changes and the close and reopen sent no notice of their own; the final
  // enable sends a single dataChanged.
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(appended, 1);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(layout, 0);
  EXPECT_EQ(changed, 1);  // one notice for everything that happened meanwhile
  // Enabling at depth zero changes nothing and sends nothing.
  q.EnableControls();     // unbalanced: no effect
  EXPECT_EQ(changed, 1);
}

TEST_P(DataSetEventsTest, TriggersRunAroundOpeningAndFilterIsOnlyKept) {
  TQuery q;
  q.SetDatabase(db_.get());
  QStringList log;
  // Logs Active as 0 before opening and as 1 after it, together with the field count.
  q.OnBeforeOpen = [&](TDataSet* ds) { log << QStringLiteral("before:%1").arg(ds->Active()); };
  q.OnAfterOpen = [&](TDataSet* ds) {
    log << QStringLiteral("after:%1:%2").arg(ds->Active()).arg(ds->FieldCount());
  };
  q.OnBeforeClose = [&](TDataSet*) { log << QStringLiteral("beforeclose"); };
  // The filter is only stored: the reads below still see row 1.
  q.SetFilter(QStringLiteral("a = 2"));
  q.SetFiltered(true);
  q.SetSQLText(QStringLiteral("SELECT 1 AS a UNION ALL SELECT 2"));
  q.Open();
  EXPECT_EQ(log, QStringList({"before:0", "after:1:1"}));
  q.Next();
  EXPECT_EQ(q.Fields(0)->AsString(), QStringLiteral("2"));
  q.First();
  EXPECT_EQ(q.Fields(0)->AsString(), QStringLiteral("1"));  // no filtering applied
  EXPECT_EQ(q.Filter(), QStringLiteral("a = 2"));
  EXPECT_TRUE(q.Filtered());
  // Changing the database name while the query is open throws.
  EXPECT_THROW(q.SetDatabaseName(QStringLiteral("other")), EDatabaseError);  // open
  q.Close();
  EXPECT_EQ(log.last(), QStringLiteral("beforeclose"));

  // An empty statement gives no cursor: the opening fails and the query stays closed.
  q.SetSQLText(QString());
  try {
    q.Open();
    FAIL() << "opened without a statement";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Error creating cursor handle"));
  }
  EXPECT_FALSE(q.Active());
}

TEST_P(DataSetEventsTest, DatabaseNameFindsTheSessionsDatabaseWithoutRegardToCase) {
  TQuery q;
  // The upper-case name still resolves to the fixture's database, because the lookup ignores case.
  q.SetDatabaseName(QStringLiteral("DATATEST"));
  q.SetSQLText(QStringLiteral("SELECT 5 AS five"));
  q.Open();
  EXPECT_EQ(q.Database(), db_.get());
  EXPECT_EQ(q.Fields(0)->AsString(), QStringLiteral("5"));
  q.Close();
  // An unknown name fails only at Open, and the message names it.
  q.SetDatabaseName(QStringLiteral("no-such-database"));
  try {
    q.Open();
    FAIL() << "opened on an unknown database";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("no-such-database"))) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(SQLite, DataSetEventsTest, ::testing::Values(DataEngine::SQLite),
                         DataEngineParamName);

}  // namespace
}  // namespace strandix::testing
