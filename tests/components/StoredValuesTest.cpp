// What a field shows is what the engine holds: values that Qt's date types
// cannot carry (infinity, eras, time zones, 24:00, microseconds, tenths of
// milliseconds, years past 9999, zero dates) and bits read back as the
// engine's own text, and that text written as a literal stores the same
// value again and finds it in a condition.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "components/compose/Dialects.h"
#include "components/editing/FieldLiterals.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/engine/Database.h"
#include "tests/common/TestEngines.h"

namespace strandix::testing {
namespace {

// The order of these values is also the order of the names in EngineName, which indexes by the
// value.
enum class TValueEngine { SQLite, PostgreSQL, MariaDB, Firebird };

struct TStoredValue {
  const char* type;     // the column's declared type
  const char* literal;  // how the value is stored
  // The text is compared character for character with AsString, so precision, padding and offsets
  // all count.
  const char* text;     // AsString of the field, exactly
};

struct TEngineValues {
  const char* driver;
  std::vector<TStoredValue> values;
};

TEngineValues ValuesOf(TValueEngine e) {
  switch (e) {
    case TValueEngine::SQLite:
      // SQLite accepts any declared type name, so these columns carry other engines' type
      // spellings and give back the stored text.
      return {"STANDARD",
              {{"TIMESTAMP", "'2024-01-02T10:30:00'", "2024-01-02T10:30:00"},
               {"TIMESTAMP", "'2024-01-02 10:30:00.123456'", "2024-01-02 10:30:00.123456"},
               {"DATETIME", "'2024-01-02 10:30:00+02:00'", "2024-01-02 10:30:00+02:00"},
               {"TIMESTAMP", "'2024-01-02'", "2024-01-02"},
               {"DATE", "'2024-01-02'", "2024-01-02"},
               {"TIME", "'24:00:00'", "24:00:00"},
               {"BLOB SUB_TYPE TEXT", "'A Fanciful Documentary'", "A Fanciful Documentary"}}};
    case TValueEngine::PostgreSQL:
      return {"POSTGRESQL",
              {{"timestamp", "'9999-12-31 23:59:59.999999'", "9999-12-31 23:59:59.999999"},
               {"timestamp", "'2024-01-02 10:30:00'", "2024-01-02 10:30:00"},
               {"timestamp(3)", "'2024-01-02 10:30:00.12'", "2024-01-02 10:30:00.12"},
               {"timestamp", "'infinity'", "infinity"},
               {"timestamp", "'-infinity'", "-infinity"},
               {"timestamp", "'0001-01-01 00:00:00 BC'", "0001-01-01 00:00:00 BC"},
               // Shown in the session's time zone (PGTZ, set by the test).
               {"timestamptz", "'2024-01-01 10:00:00.5+05:30'", "2024-01-01 10:00:00.5+05:30"},
               {"timestamptz", "'infinity'", "infinity"},
               {"date", "'0044-03-15 BC'", "0044-03-15 BC"},
               {"date", "'infinity'", "infinity"},
               {"date", "'10000-01-01'", "10000-01-01"},
               {"date", "'2024-01-02'", "2024-01-02"},
               {"time", "'24:00:00'", "24:00:00"},
               {"time", "'10:00:00.123456'", "10:00:00.123456"},
               {"timetz", "'10:30:00+02'", "10:30:00+02"},
               {"timetz", "'23:59:59.5-03:30'", "23:59:59.5-03:30"},
               {"bit(8)", "B'10101010'", "10101010"},
               {"varbit", "B'101'", "101"},
               {"interval", "'1 day 02:00'", "1 day 02:00:00"}}};
    case TValueEngine::MariaDB:
      return {"MYSQL",
              {{"datetime(6)", "'9999-12-31 23:59:59.999999'", "9999-12-31 23:59:59.999999"},
               // The column's scale is part of the value's text.
               {"datetime(6)", "'2024-01-02 10:30:00'", "2024-01-02 10:30:00.000000"},
               {"datetime", "'2024-01-02 10:30:00'", "2024-01-02 10:30:00"},
               {"timestamp(6) NULL", "'2038-01-19 03:14:07.999999'", "2038-01-19 03:14:07.999999"},
               {"date", "'1000-01-01'", "1000-01-01"},
               {"date", "'0000-00-00'", "0000-00-00"},
               {"datetime", "'0000-00-00 00:00:00'", "0000-00-00 00:00:00"},
               {"time(3)", "'-838:59:59.000'", "-838:59:59.000"},
               {"time", "'24:00:00'", "24:00:00"},
               {"bit(8)", "b'10101010'", "170"},
               {"year", "2024", "2024"}}};
    case TValueEngine::Firebird:
      return {"INTRBASE",
              {{"timestamp", "'2024-01-02 10:30:00.1234'", "2024-01-02 10:30:00.1234"},
               {"timestamp", "'2024-01-02 10:30:00'", "2024-01-02 10:30:00"},
               {"timestamp", "'9999-12-31 23:59:59.9999'", "9999-12-31 23:59:59.9999"},
               {"timestamp", "'0001-01-01 00:00:00'", "0001-01-01 00:00:00"},
               {"timestamp", "'0099-03-07 00:00:00.0001'", "0099-03-07 00:00:00.0001"},
               {"time", "'23:59:59.9999'", "23:59:59.9999"},
               {"time", "'10:30:00.5'", "10:30:00.5"},
               {"time", "'00:00:00'", "00:00:00"},
               {"date", "'0001-01-01'", "0001-01-01"},
               {"date", "'9999-12-31'", "9999-12-31"}}};
  }
  // This return lets control leave the function after a switch that returns in every case listed.
  return {};
}

std::string EngineName(const ::testing::TestParamInfo<TValueEngine>& info) {
  // The names array must follow the enum's order.
  const char* names[] = {"SQLite", "PostgreSQL", "MariaDB", "Firebird"};
  return names[int(info.param)];
}

class StoredValues : public ::testing::TestWithParam<TValueEngine> {
 protected:
  void SetUp() override {
    // PostgreSQL prints a timestamptz in the session's zone; libpq takes it
    // from PGTZ. A zone other than UTC shows the offset is kept.
    hadPgtz_ = qEnvironmentVariableIsSet("PGTZ");
    oldPgtz_ = qgetenv("PGTZ");
    // Kolkata is at +05:30, the offset in the expected timestamptz texts, so the session zone and
    // the expectation agree.
    qputenv("PGTZ", "Asia/Kolkata");
    TParams p;
    const TValueEngine e = GetParam();
    if (e == TValueEngine::SQLite) {
      // SQLite uses a file in the temporary directory, and the directory goes away with the
      // fixture.
      p.setValue("PATH", dir_.filePath("values.sqlite"));
    } else {
      const TestEngine te = e == TValueEngine::PostgreSQL ? TestEngine::PostgreSQL
                            : e == TValueEngine::MariaDB  ? TestEngine::MariaDB
                                                          : TestEngine::Firebird;
      // This skips the test when the engine cannot be reached.
      STRANDIX_REQUIRE_ENGINE(te, facts);
      if (te == TestEngine::Firebird) {
        // For Firebird the server name takes the database, and no separate host, port or password
        // is set.
        p.setValue("SERVER NAME", facts.database);
      } else {
        p.setValue("SERVER NAME", QStringLiteral("%1:%2").arg(facts.host).arg(facts.port));
        p.setValue("DATABASE NAME", facts.database);
        p.setValue("PASSWORD", facts.password);
      }
      p.setValue("USER NAME", facts.user);
    }
    values_ = ValuesOf(e);
    db_ = std::make_unique<TDatabase>();
    db_->SetDriverName(QString::fromLatin1(values_.driver));
    db_->Params() = p;
    db_->SetLoginPrompt(false);
    db_->Open();
    // Dropping first removes a table left over from an earlier run. The error when no table exists
    // is swallowed in Drop.
    Drop();
  }

  void TearDown() override {
    // Dropping is only tried when the connection opened.
    if (db_ && db_->Connected()) Drop();
    db_.reset();
    if (hadPgtz_)
      qputenv("PGTZ", oldPgtz_);
    else
      qunsetenv("PGTZ");
  }

  void Drop() {
    try {
      db_->ExecSQL(QStringLiteral("DROP TABLE stored_values"));
    } catch (const std::exception&) {
    }
  }

  // The columns are named c0, c1 and so on, in the order of values_.values.
  QString Column(size_t i) const { return QStringLiteral("c%1").arg(i); }

  // The text of each column of the row with that id, read through a table.
  QStringList TextsOfRow(int id) {
    TTable table;
    table.SetDatabase(db_.get());
    // Firebird stores unquoted names in upper case, so the table is opened by that spelling.
    table.SetTableName(GetParam() == TValueEngine::Firebird ? "STORED_VALUES" : "stored_values");
    table.Open();
    // The row is found by its id.
    EXPECT_TRUE(table.Locate("id", id));
    QStringList texts;
    for (size_t i = 0; i < values_.values.size(); ++i)
      texts << table.FieldByName(Column(i))->AsString();
    return texts;
  }

  QStringList Expected() const {
    QStringList texts;
    for (const TStoredValue& v : values_.values) texts << QString::fromUtf8(v.text);
    return texts;
  }

  QTemporaryDir dir_;
  std::unique_ptr<TDatabase> db_;
  TEngineValues values_;
  bool hadPgtz_ = false;
  QByteArray oldPgtz_;
};

TEST_P(StoredValues, ShowAsStoredAndRoundTripThroughLiterals) {
  QStringList columns{QStringLiteral("id integer NOT NULL PRIMARY KEY")}, names, literals;
  for (size_t i = 0; i < values_.values.size(); ++i) {
    columns << Column(i) + u' ' + QString::fromUtf8(values_.values[i].type);
    names << Column(i);
    literals << QString::fromUtf8(values_.values[i].literal);
  }
  // Every column is created in one table, with id as the primary key.
  db_->ExecSQL(QStringLiteral("CREATE TABLE stored_values (%1)").arg(columns.join(", ")));
  db_->ExecSQL(QStringLiteral("INSERT INTO stored_values (id, %1) VALUES (1, %2)")
                   .arg(names.join(", "), literals.join(", ")));
  // Row 2 starts with only its id. The loop below fills it column by column from the literals
  // written from row 1.
  db_->ExecSQL(QStringLiteral("INSERT INTO stored_values (id) VALUES (2)"));

  // One text per line, so that a failure shows every value at once.
  EXPECT_EQ(TextsOfRow(1).join(u'\n').toStdString(), Expected().join(u'\n').toStdString());

  // Each value's literal, as the editing statements write it from the
  // field (a day-month-year locale: Firebird's literals are rewritten).
  TTable table;
  table.SetDatabase(db_.get());
  table.SetTableName(GetParam() == TValueEngine::Firebird ? "STORED_VALUES" : "stored_values");
  table.Open();
  ASSERT_TRUE(table.Locate("id", 1));
  // The dialect is chosen from the same driver string as the connection.
  const TDialect dialect(QString::fromLatin1(values_.driver));
  QStringList written;
  for (size_t i = 0; i < values_.values.size(); ++i)
    written << FieldToSQL(*table.FieldByName(Column(i)), dialect, 1);
  // The table is closed before the updates, so each later read opens it afresh.
  table.Close();

  for (size_t i = 0; i < values_.values.size(); ++i) {
    SCOPED_TRACE(QStringLiteral("%1 %2 written as %3")
                     .arg(values_.values[i].type, values_.values[i].text, written[int(i)])
                     .toStdString());
    // Row 2's column is set from the literal written out of row 1's field.
    db_->ExecSQL(QStringLiteral("UPDATE stored_values SET %1 = %2 WHERE id = 2")
                     .arg(Column(i), written[int(i)]));
    // The literal finds the stored value in a condition: both rows hold it.
    TQuery count;
    count.SetDatabase(db_.get());
    count.SetSQLText(QStringLiteral("SELECT COUNT(*) FROM stored_values WHERE %1 = %2")
                         .arg(Column(i), written[int(i)]));
    count.Open();
    // A count of 2 means the literal compares equal to the value in row 1 as well as in the copy
    // just stored in row 2.
    EXPECT_EQ(count.Fields(0)->AsString().toStdString(), "2");
  }
  // Row 2, filled only through written literals, must read exactly the same texts as row 1.
  EXPECT_EQ(TextsOfRow(2).join(u'\n').toStdString(), Expected().join(u'\n').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Engines, StoredValues,
                         ::testing::Values(TValueEngine::SQLite, TValueEngine::PostgreSQL,
                                           TValueEngine::MariaDB, TValueEngine::Firebird),
                         EngineName);

}  // namespace
}  // namespace strandix::testing
