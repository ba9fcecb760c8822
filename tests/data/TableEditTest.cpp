// TTable changes exactly its current row: by key, or by the engine's row
// identity when the table has no key, never every row equal to it.
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/engine/EngineErrors.h"
#include "tests/data/DataFixture.h"

namespace strandix::testing {
namespace {

// Edit tests for TTable, run on every engine. Each test builds its own table, edits through TTable
// and checks the outcome with Rows.
class TableEditTest : public DataEngineTest {
 protected:
  // Rows of table as "a|b" texts, sorted.
  QStringList Rows(const QString& table) {
    // The rows are read on another connection, so a check sees what reached the database rather
    // than what TTable keeps in its buffer.
    auto other = OpenAnother();
    TQuery q;
    q.SetDatabase(other.get());
    q.SetSQLText(QStringLiteral("SELECT a, b FROM %1").arg(table));
    q.Open();
    QStringList rows;
    // IsEmpty skips the empty result, so a table with no rows gives an empty list instead of a
    // lone "|" entry.
    for (; !q.Eof(); q.Next())
      if (!q.IsEmpty())
        rows << q.Fields(0)->AsString() + QLatin1Char('|') + q.Fields(1)->AsString();
    // Sorting makes the comparison independent of the order in which the engine returns rows.
    rows.sort();
    return rows;
  }
  // With an empty key, the table has no key and the first two rows are both (1, 'x'). With a key
  // such as "PRIMARY KEY", column a becomes "a integer NOT NULL PRIMARY KEY" and the second row is
  // (2, 'x'). The third row's doubled quote stores the text O'Brien.
  void MakeTwins(const QString& table, const QString& key) {
    DropLater(table);
    Exec({QStringLiteral("CREATE TABLE %1 (a integer%2, b varchar(40))")
              .arg(table, key.isEmpty() ? QString() : QStringLiteral(" NOT NULL ") + key),
          QStringLiteral("INSERT INTO %1 VALUES (1, 'x')").arg(table),
          QStringLiteral("INSERT INTO %1 VALUES (%2, 'x')").arg(table, key.isEmpty() ? "1" : "2"),
          QStringLiteral("INSERT INTO %1 VALUES (3, 'O''Brien')").arg(table)});
  }
  std::unique_ptr<TTable> OpenTable(const QString& table) {
    auto t = std::make_unique<TTable>();
    t->SetDatabase(db_.get());
    t->SetTableName(Name(table));
    t->Open();
    return t;
  }
};

// On a keyless table, Delete must remove only the located twin. BeforeDelete fires once, and one
// "1|x" row remains.
TEST_P(TableEditTest, DeletingOneOfTwoIdenticalRowsLeavesTheOther) {
  MakeTwins(QStringLiteral("dtwins"), QString());
  auto t = OpenTable(QStringLiteral("dtwins"));
  EXPECT_TRUE(t->KeyFields().isEmpty());
  EXPECT_EQ(t->FieldCount(), 2);  // the row identity makes no field
  ASSERT_TRUE(t->Locate(QStringLiteral("a;b"), QVariantList{1, QStringLiteral("x")}));
  int deletes = 0;
  t->OnBeforeDelete = [&](TDataSet*) { ++deletes; };
  t->Delete();
  EXPECT_EQ(deletes, 1);
  EXPECT_EQ(Rows(QStringLiteral("dtwins")), QStringList({"1|x", "3|O'Brien"}));
  // The table stands on the row that followed the deleted one.
  EXPECT_EQ(t->FieldByName(QStringLiteral("a"))->AsString(), QStringLiteral("1"));
  // The second Delete removes the other twin, and RecordCount follows the database down to one
  // row.
  t->Delete();
  EXPECT_EQ(Rows(QStringLiteral("dtwins")), QStringList({"3|O'Brien"}));
  EXPECT_EQ(t->RecordCount(), 1);
}

// Next moves to the second twin. The new text holds a quote and a statement, and it must arrive
// stored as it is: Rows still finds the table and shows the text on one row only.
TEST_P(TableEditTest, UpdatingOneOfTwoIdenticalRowsChangesOnlyIt) {
  MakeTwins(QStringLiteral("dtwins"), QString());
  auto t = OpenTable(QStringLiteral("dtwins"));
  t->Next();  // the second of the twins
  t->Edit();
  t->FieldByName(QStringLiteral("b"))->SetAsString(QStringLiteral("y'; DROP TABLE dtwins; --"));
  t->Post();
  EXPECT_EQ(Rows(QStringLiteral("dtwins")),
            QStringList({"1|x", "1|y'; DROP TABLE dtwins; --", "3|O'Brien"}));
  EXPECT_EQ(t->FieldByName(QStringLiteral("b"))->AsString(),
            QStringLiteral("y'; DROP TABLE dtwins; --"));
  // A second change of the same row still finds it (PostgreSQL moved it).
  t->Edit();
  // An invalid QVariant stores NULL, which Rows shows as "1|". It sorts before "1|x".
  t->FieldByName(QStringLiteral("b"))->SetAsVariant(QVariant());
  t->Post();
  EXPECT_EQ(Rows(QStringLiteral("dtwins")), QStringList({"1|", "1|x", "3|O'Brien"}));
}

// On a keyed table, KeyFields reports the one key column. The edit of a=3 and the delete of a=1
// each reach only their own row, leaving 2|x and 3|O'Hara.
TEST_P(TableEditTest, AKeyedTableChangesTheRowOfItsKey) {
  MakeTwins(QStringLiteral("dkeyed"), QStringLiteral("PRIMARY KEY"));
  auto t = OpenTable(QStringLiteral("dkeyed"));
  ASSERT_EQ(t->KeyFields().size(), 1);
  ASSERT_TRUE(t->Locate(QStringLiteral("a"), 3));
  EXPECT_EQ(t->FieldByName(QStringLiteral("b"))->AsString(), QStringLiteral("O'Brien"));
  t->Edit();
  t->FieldByName(QStringLiteral("b"))->SetAsString(QStringLiteral("O'Hara"));
  t->Post();
  ASSERT_TRUE(t->Locate(QStringLiteral("a"), 1));
  t->Delete();
  EXPECT_EQ(Rows(QStringLiteral("dkeyed")), QStringList({"2|x", "3|O'Hara"}));
}

// A timestamp key at the engine's finest precision is bound as the text the
// field shows: microseconds (tenths of milliseconds on Firebird) survive.
TEST_P(TableEditTest, ATimestampKeyFindsItsRowToTheLastDigit) {
  struct TStamps {
    const char* type;
    const char* first;   // stored
    const char* second;  // a neighbour that must stay
    const char* moved;   // the key after the update
  };
  // first and second differ only in their last fractional digit. A key bound with fewer digits
  // would match the neighbour or no row at all. MariaDB needs datetime(6) to keep six digits,
  // while Firebird stores four.
  const TStamps stamps = Engine() == DataEngine::Firebird
                             ? TStamps{"timestamp", "2024-01-02 10:30:00.1234",
                                       "2024-01-02 10:30:00.1235", "2024-01-02 10:30:00.5678"}
                         : Engine() == DataEngine::MariaDB
                             ? TStamps{"datetime(6)", "2024-01-02 10:30:00.123456",
                                       "2024-01-02 10:30:00.123457", "2024-01-02 10:30:00.567891"}
                             : TStamps{"timestamp", "2024-01-02 10:30:00.123456",
                                       "2024-01-02 10:30:00.123457", "2024-01-02 10:30:00.567891"};
  DropLater(QStringLiteral("dstamped"));
  Exec({QStringLiteral("CREATE TABLE dstamped (a %1 NOT NULL PRIMARY KEY, b varchar(40))")
            .arg(stamps.type),
        QStringLiteral("INSERT INTO dstamped VALUES ('%1', 'x')").arg(stamps.first),
        QStringLiteral("INSERT INTO dstamped VALUES ('%1', 'y')").arg(stamps.second)});
  auto t = OpenTable(QStringLiteral("dstamped"));
  ASSERT_TRUE(t->Locate(QStringLiteral("a"), QString::fromLatin1(stamps.first)));
  t->Edit();
  t->FieldByName(QStringLiteral("b"))->SetAsString(QStringLiteral("changed"));
  t->Post();
  // The second edit changes the key itself, so the update must find the row by its old stamp and
  // leave it under the moved one.
  t->Edit();
  t->FieldByName(QStringLiteral("a"))->SetAsString(QString::fromLatin1(stamps.moved));
  t->Post();
  EXPECT_EQ(Rows(QStringLiteral("dstamped")),
            QStringList({QStringLiteral("%1|y").arg(stamps.second),
                         QStringLiteral("%1|changed").arg(stamps.moved)}));
  // The delete finds the row by the moved stamp, so only the neighbour remains.
  t->Delete();
  EXPECT_EQ(Rows(QStringLiteral("dstamped")),
            QStringList({QStringLiteral("%1|y").arg(stamps.second)}));
}

// The current row is removed by a separate statement after the table opened. Delete must then
// throw EDatabaseError, and the two other rows must stay untouched.
TEST_P(TableEditTest, ARowDeletedBehindTheTablesBackIsReported) {
  MakeTwins(QStringLiteral("dkeyed"), QStringLiteral("PRIMARY KEY"));
  auto t = OpenTable(QStringLiteral("dkeyed"));
  Exec({QStringLiteral("DELETE FROM dkeyed WHERE a = 1")});
  EXPECT_THROW(t->Delete(), EDatabaseError);
  EXPECT_EQ(Rows(QStringLiteral("dkeyed")), QStringList({"2|x", "3|O'Brien"}));
}

TEST_P(TableEditTest, AMissingTableOrEditOutsideEditStateIsAnError) {
  TTable t;
  t.SetDatabase(db_.get());
  t.SetTableName(QStringLiteral("no_such_table"));
  try {
    t.Open();
    FAIL() << "opened a missing table";
  } catch (const EDatabaseError& e) {
    // The message names the database by its alias when there is one, and by its database name
    // otherwise.
    const QString database = db_->AliasName().isEmpty() ? db_->DatabaseName() : db_->AliasName();
    EXPECT_EQ(e.Message(),
              QStringLiteral("Table 'no_such_table' not found in database %1").arg(database));
  }
  EXPECT_FALSE(t.Active());
  MakeTwins(QStringLiteral("dkeyed"), QStringLiteral("PRIMARY KEY"));
  auto k = OpenTable(QStringLiteral("dkeyed"));
  // Setting a field without Edit must throw EDatabaseError.
  EXPECT_THROW(k->Fields(1)->SetAsString(QStringLiteral("z")), EDatabaseError);
}

// A table opens by its own facts whatever its name holds, and a twin whose
// name differs in case only (where the engine keeps them apart) by its own.
TEST_P(TableEditTest, ATableOfAnyNameOpensWithItsOwnKey) {
  // MariaDB quotes identifiers with backticks and the other engines with double quotes.
  const QChar quote = Engine() == DataEngine::MariaDB ? QChar('`') : QChar('"');
  auto quoted = [&](QString name) {
    // Doubling the quote inside the name escapes it. For example, d "q'.x becomes "d ""q'.x" on a
    // double-quote engine.
    return quote + name.replace(quote, QString(2, quote)) + quote;
  };
  struct TCase {
    QString table, key;
  };
  // SQLite gets no upper-case twin, since SQLite does not keep table names apart by case alone.
  QList<TCase> cases{{QStringLiteral("d \"q'.x"), QStringLiteral("a")}};
  if (Engine() != DataEngine::SQLite)
    cases += TCase{QStringLiteral("D \"Q'.X"), QStringLiteral("b")};
  for (const TCase& c : cases) {
    DropLater(quoted(c.table));
    Exec({"CREATE TABLE " + quoted(c.table) +
              " (a integer NOT NULL, b integer NOT NULL, PRIMARY KEY (" + c.key + "))",
          "INSERT INTO " + quoted(c.table) + " VALUES (1, 2)"});
  }
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.table.toStdString());
    TTable t;
    t.SetDatabase(db_.get());
    // The name is given raw, neither quoted nor passed through Name, so TTable must find the table
    // by the name as it stands.
    t.SetTableName(c.table);
    t.Open();
    // The lower-case table is keyed on a and the upper-case one on b. Mixing up the twins would
    // report the wrong key.
    EXPECT_EQ(t.KeyFields(), QStringList{Name(c.key)});
    ASSERT_EQ(t.RecordCount(), 1);
    t.Edit();
    // Fields(1) is b, so on the upper-case table this also changes its key column.
    t.Fields(1)->SetAsString(QStringLiteral("5"));
    t.Post();
  }
  // Another connection checks that each table, not its twin, now holds b = 5.
  for (const TCase& c : cases) {
    auto other = OpenAnother();
    TQuery q;
    q.SetDatabase(other.get());
    q.SetSQLText("SELECT b FROM " + quoted(c.table));
    q.Open();
    EXPECT_EQ(q.Fields(0)->AsString(), QStringLiteral("5")) << c.table.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, TableEditTest, ::testing::ValuesIn(kAllDataEngines),
                         DataEngineParamName);

}  // namespace
}  // namespace strandix::testing
