// Literals in the user's locale and of dataset fields: the locale's date
// order is used, and values written as literals, read back as field text and
// made literals again find their row on real engines.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "components/editing/FieldLiterals.h"
#include "components/model/FieldTypes.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/engine/Database.h"
#include "platform/seam/LocaleFacts.h"
#include "tests/common/TestEngines.h"

namespace strandix {
namespace {

// SetLocaleFacts installs a shared locale. With dateOrder 1, "07/03/1999" is read day first as 7
// March, and INTRBASE writes it month first as '3/7/1999'. With dateOrder 0 the same text is 3
// July, and STANDARD writes it as '1999-07-03'. The nullptr at the end clears the override set
// here.
TEST(FieldLiterals, CurrentLocaleOrderIsUsed) {
  TLocaleFacts dayFirst;
  dayFirst.dateOrder = 1;
  SetLocaleFacts(&dayFirst);
  EXPECT_EQ(ValueToSQL(ftDate, "07/03/1999", TDialect("INTRBASE")), "'3/7/1999'");
  TLocaleFacts monthFirst;
  monthFirst.dateOrder = 0;
  SetLocaleFacts(&monthFirst);
  EXPECT_EQ(ValueToSQL(ftDate, "07/03/1999", TDialect("STANDARD")), "'1999-07-03'");
  SetLocaleFacts(nullptr);
}

// A database of one driver for the round trips.
std::unique_ptr<TDatabase> Connect(const QString& driver, const TParams& params) {
  // The login prompt is off, so Open takes its credentials only from params.
  auto db = std::make_unique<TDatabase>();
  db->SetDriverName(driver);
  db->Params() = params;
  db->SetLoginPrompt(false);
  db->Open();
  return db;
}

// Values go in as literals, come back as field text, and that text made a
// literal again finds the same row.
void RoundTrip(TDatabase& db, const TDialect& dialect, const QString& table) {
  struct TValue {
    const char* column;
    int type;
    const char* typed;     // as a user types it (day-month-year locale)
    const char* readBack;  // the field's text afterwards
  };
  // The expected BORN and SEEN read-backs, with 1999-03-07, hold only while the locale in force
  // reads day first.
  const TValue values[] = {
      {"NAME", ftString, "O'Brien", "O'Brien"},
      {"NOTE", ftString, R"(back\slash ' quote "double")", R"(back\slash ' quote "double")"},
      {"BORN", ftDate, "07/03/1999", "1999-03-07"},
      {"SEEN", ftDateTime, "07/03/1999 14:20:05", "1999-03-07 14:20:05"},
      {"CLOCK", ftTime, "10:30:00", "10:30:00"},
      {"AMOUNT", ftInteger, "42", "42"},
  };
  QStringList columns, literals;
  for (const TValue& v : values) {
    columns << v.column;
    // All literals are built first and joined in column order, so one insert fills the whole row.
    literals << ValueToSQL(v.type, v.typed, dialect, 1);
  }
  db.ExecSQL(QStringLiteral("insert into %1 (%2) values (%3)")
                 .arg(table, columns.join(u','), literals.join(u',')));
  TQuery query;
  query.SetDatabase(&db);
  query.SetSQLText(QStringLiteral("select %1 from %2").arg(columns.join(u','), table));
  query.Open();
  // ASSERT stops RoundTrip here if no row came back, before FieldByName reads from an empty
  // result.
  ASSERT_FALSE(query.IsEmpty());
  QStringList conditions;
  for (const TValue& v : values) {
    TField* field = query.FieldByName(v.column);
    EXPECT_EQ(field->AsString().toStdString(), v.readBack) << v.column;
    // The field's own text goes back through FieldToSQL. O'Brien and the note with quotes and a
    // backslash must come out escaped, or the where clause will not parse.
    conditions << QStringLiteral("%1=%2").arg(v.column, FieldToSQL(*field, dialect, 1));
  }
  query.Close();
  query.SetSQLText(QStringLiteral("select count(*) from %1 where %2")
                       .arg(table, conditions.join(QStringLiteral(" and "))));
  query.Open();
  // The table holds just the inserted row, so the count is exactly 1 only if every rebuilt literal
  // compares equal; the message prints the whole condition.
  EXPECT_EQ(query.Fields(0)->AsString(), "1") << conditions.join(" and ").toStdString();
}

// The STANDARD driver with a PATH is the SQLite connection, and the file sits in a folder that
// QTemporaryDir removes when it goes out of scope.
TEST(FieldLiterals, RoundTripThroughSQLite) {
  QTemporaryDir dir;
  TParams params;
  params.setValue("PATH", dir.filePath("literals.sqlite"));
  auto db = Connect("STANDARD", params);
  db->ExecSQL(
      "create table LIT (NAME varchar(40), NOTE varchar(60), BORN date, SEEN timestamp, "
      "CLOCK time, AMOUNT integer)");
  RoundTrip(*db, TDialect("STANDARD"), "LIT");
  // A null field gives null, which "is null" and nothing else matches.
  db->ExecSQL("insert into LIT (NAME) values (" +
              ValueToSQL(ftString, "   ", TDialect("STANDARD"), 1) + ")");
  TQuery query;
  query.SetDatabase(db.get());
  query.SetSQLText("select BORN from LIT where NAME is null");
  query.Open();
  EXPECT_EQ(FieldToSQL(*query.FieldByName("BORN"), TDialect("STANDARD"), 1), "null");
}

TEST(FieldLiterals, RoundTripThroughFirebird) {
  // facts, declared by the macro, holds the engine connection data used below.
  STRANDIX_REQUIRE_ENGINE(testing::TestEngine::Firebird, facts);
  TParams params;
  params.setValue("SERVER NAME", facts.database);
  params.setValue("USER NAME", facts.user);
  auto db = Connect("INTRBASE", params);
  // A table left by an earlier run is dropped. The drop fails when there is none, so its exception
  // is swallowed.
  try {
    db->ExecSQL("drop table LIT_ROUNDTRIP");
  } catch (const std::exception&) {
  }
  db->ExecSQL(
      "create table LIT_ROUNDTRIP (NAME varchar(40), NOTE varchar(60), BORN date, "
      "SEEN timestamp, CLOCK time, AMOUNT integer)");
  RoundTrip(*db, TDialect("INTRBASE"), "LIT_ROUNDTRIP");
  // An ASSERT inside RoundTrip returns only from RoundTrip, so this drop still runs after a failed
  // round trip.
  db->ExecSQL("drop table LIT_ROUNDTRIP");
}

TEST(FieldLiterals, RoundTripThroughMariaDB) {
  STRANDIX_REQUIRE_ENGINE(testing::TestEngine::MariaDB, facts);
  TParams params;
  params.setValue("SERVER NAME", QStringLiteral("%1:%2").arg(facts.host).arg(facts.port));
  params.setValue("DATABASE NAME", facts.database);
  params.setValue("USER NAME", facts.user);
  params.setValue("PASSWORD", facts.password);
  auto db = Connect("MYSQL", params);
  // MariaDB accepts "if exists", so no try is needed, and SEEN is a datetime rather than a
  // timestamp.
  db->ExecSQL("drop table if exists LIT_ROUNDTRIP");
  db->ExecSQL(
      "create table LIT_ROUNDTRIP (NAME varchar(40), NOTE varchar(60), BORN date, "
      "SEEN datetime, CLOCK time, AMOUNT integer)");
  RoundTrip(*db, TDialect("MYSQL"), "LIT_ROUNDTRIP");
  db->ExecSQL("drop table LIT_ROUNDTRIP");
}

}  // namespace
}  // namespace strandix
