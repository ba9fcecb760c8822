// What cursors hand over on each engine: column names, exact NUMERIC text,
// the end of the rows, and errors that name the database and quote the server.
#include <gtest/gtest.h>

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/engine/EngineErrors.h"
#include "tests/engine/EngineFixture.h"

namespace strandix::testing {
namespace {

class CursorTest : public ::testing::TestWithParam<Engine> {};

// QIBASE hands a scaled integer (NUMERIC/DECIMAL) over through a double even
// with high precision asked for; the cursor prints it again to the column's
// scale, exact up to 15 significant digits.
QString exactAmount(Engine e) {
  return e == Engine::Firebird ? "9876543210123.45" : "1234567890123456.78";
}

TEST_P(CursorTest, HandsOverRowsThenStopsAndKeepsNumericsExact) {
  const Engine e = GetParam();
  STRANDIX_OPEN_ENGINE(e, db);
  ExecAll(*db, {"DROP TABLE ec_values"}, true);
  ExecAll(*db, {"CREATE TABLE ec_values (id INTEGER NOT NULL, amount NUMERIC(18,2), "
                "label VARCHAR(10))",
                QStringLiteral("INSERT INTO ec_values VALUES (1, %1, 'abc')").arg(exactAmount(e)),
                "INSERT INTO ec_values VALUES (2, NULL, NULL)"});
  auto cursor = db->OpenCursor("SELECT id, amount, label FROM ec_values ORDER BY id");
  ASSERT_EQ(cursor->columns().size(), 3);
  EXPECT_EQ(cursor->columns()[1].name, EngineCase(e, "amount"));

  QVector<QVariant> row;
  ASSERT_TRUE(cursor->fetch(row));
  EXPECT_EQ(row[0].toInt(), 1);
  // SQLite keeps NUMERIC values as doubles; the servers keep every digit.
  if (e != Engine::SQLite) {
    EXPECT_EQ(row[1].toString(), exactAmount(e));
  }
  EXPECT_EQ(row[2].toString(), "abc");
  ASSERT_TRUE(cursor->fetch(row));
  EXPECT_TRUE(row[1].isNull());
  EXPECT_TRUE(row[2].isNull());
  EXPECT_FALSE(cursor->fetch(row));
  EXPECT_FALSE(cursor->fetch(row)) << "the end stays the end";
  EXPECT_EQ(cursor->rowsFetched(), 2);
  cursor.reset();
  ExecAll(*db, {"DROP TABLE ec_values"}, true);
}

TEST_P(CursorTest, AFailingStatementNamesTheDatabaseAndQuotesTheServer) {
  const Engine e = GetParam();
  STRANDIX_OPEN_ENGINE(e, db);
  db->SetDatabaseName("ec_failing");
  try {
    db->OpenCursor("SELECT x FROM ec_no_such_table");
    FAIL() << "no error";
  } catch (const EDBEngineError& error) {
    EXPECT_TRUE(error.Message().contains("ec_failing")) << error.Message().toStdString();
    EXPECT_TRUE(error.ServerText().contains("ec_no_such_table", Qt::CaseInsensitive))
        << error.ServerText().toStdString();
  }
  try {
    db->ExecSQL("UPDATE ec_no_such_table SET x = 1");
    FAIL() << "no error";
  } catch (const EDBEngineError& error) {
    EXPECT_TRUE(error.Message().contains("ec_failing")) << error.Message().toStdString();
  }
}

// The cursor reads a row ahead; an error met there comes with the next
// fetch, after every good row was handed over.
// (SQLite and MariaDB give NULL for a division by zero, not an error.)
class LaterRowErrorTest : public ::testing::TestWithParam<Engine> {};

TEST_P(LaterRowErrorTest, ComesAfterTheRowsBeforeIt) {
  const Engine e = GetParam();
  STRANDIX_OPEN_ENGINE(e, db);
  ExecAll(*db, {"DROP TABLE ec_divide"}, true);
  ExecAll(*db, {"CREATE TABLE ec_divide (n INTEGER NOT NULL)", "INSERT INTO ec_divide VALUES (1)",
                "INSERT INTO ec_divide VALUES (2)", "INSERT INTO ec_divide VALUES (3)"});
  // No ORDER BY: a sort would meet the error before the first row.
  auto cursor = db->OpenCursor("SELECT 10 / (2 - n) FROM ec_divide");
  QVector<QVariant> row;
  ASSERT_TRUE(cursor->fetch(row));
  EXPECT_EQ(row[0].toInt(), 10);
  EXPECT_THROW(cursor->fetch(row), EDBEngineError);
  EXPECT_EQ(cursor->rowsFetched(), 1);
  EXPECT_FALSE(cursor->fetch(row));
  cursor.reset();
  ExecAll(*db, {"DROP TABLE ec_divide"}, true);
}

INSTANTIATE_TEST_SUITE_P(Engines, LaterRowErrorTest,
                         ::testing::Values(Engine::PostgreSQL, Engine::Firebird),
                         [](const auto& info) { return std::string(EngineName(info.param)); });

INSTANTIATE_TEST_SUITE_P(Engines, CursorTest,
                         ::testing::Values(Engine::SQLite, Engine::PostgreSQL, Engine::MariaDB,
                                           Engine::Firebird),
                         [](const auto& info) { return std::string(EngineName(info.param)); });

// The MariaDB cursor reads rows itself through libmariadb; what it hands
// over must be what a QMYSQL query on the same connection gives, except
// where QMYSQL loses the value: dates and times stay the server's text
// (QDateTime rounds microseconds, knows no zero date), bits are a number.
TEST(MariaDbCursor, GivesTheValuesAndTypesOfAQmysqlQuery) {
  STRANDIX_OPEN_ENGINE(Engine::MariaDB, db);
  ExecAll(*db, {"DROP TABLE IF EXISTS ec_mytypes"});
  ExecAll(*db, {"CREATE TABLE ec_mytypes (i INT, u INT UNSIGNED, t TINYINT, b BOOLEAN, "
                "s SMALLINT, big BIGINT, ub BIGINT UNSIGNED, f FLOAT, dbl DOUBLE, "
                "dec1 DECIMAL(20,4), d DATE, tm TIME, dt DATETIME, ts TIMESTAMP NULL, "
                "y YEAR, c CHAR(5), vc VARCHAR(20), tx TEXT, j JSON, bl BLOB, "
                "vb VARBINARY(8), bit5 BIT(5), e ENUM('red','green'))",
                "INSERT INTO ec_mytypes VALUES (-7, 4000000000, -3, TRUE, 300, "
                "-9000000000, 18000000000000000000, 1.5, 2.25, 1234567890123456.1234, "
                "'2024-02-29', '-100:30:15', '2024-02-29 13:14:15', '2024-03-01 00:00:01', "
                "2024, 'ab', 'Grüße', 'long text', '{\"k\": 1}', X'00FF10', X'0102', b'10101', "
                "'green')",
                "INSERT INTO ec_mytypes () VALUES ()"});
  const QString sql = "SELECT * FROM ec_mytypes";
  struct TOwnValue {
    const char* column;
    QMetaType::Type type;
    QVariant value;  // of the first row; the second is all null
  };
  const TOwnValue own[] = {
      {"d", QMetaType::QDate, QStringLiteral("2024-02-29")},
      {"tm", QMetaType::QTime, QStringLiteral("-100:30:15")},
      {"dt", QMetaType::QDateTime, QStringLiteral("2024-02-29 13:14:15")},
      {"ts", QMetaType::QDateTime, QStringLiteral("2024-03-01 00:00:01")},
      {"bit5", QMetaType::ULongLong, QVariant::fromValue(qulonglong(21))},
  };
  auto ownOf = [&](const QString& column) -> const TOwnValue* {
    for (const TOwnValue& o : own)
      if (column == QLatin1String(o.column)) return &o;
    return nullptr;
  };
  QSqlQuery reference(db->Connection());
  reference.setForwardOnly(true);
  ASSERT_TRUE(reference.exec(sql));
  auto cursor = db->OpenCursor(sql);
  const QSqlRecord record = reference.record();
  ASSERT_EQ(cursor->columns().size(), record.count());
  for (int i = 0; i < record.count(); ++i) {
    EXPECT_EQ(cursor->columns()[i].name, record.fieldName(i));
    const TOwnValue* o = ownOf(record.fieldName(i));
    EXPECT_EQ(int(cursor->columns()[i].type), o ? int(o->type) : record.field(i).metaType().id())
        << record.fieldName(i).toStdString();
  }
  QVector<QVariant> row;
  int rows = 0;
  while (reference.next()) {
    ASSERT_TRUE(cursor->fetch(row));
    ++rows;
    for (int i = 0; i < record.count(); ++i) {
      SCOPED_TRACE(record.fieldName(i).toStdString() + " row " + std::to_string(rows));
      if (const TOwnValue* o = ownOf(record.fieldName(i))) {
        EXPECT_EQ(row[i].isNull(), rows == 2);
        if (rows == 1) {
          EXPECT_EQ(row[i], o->value) << row[i].toString().toStdString();
        }
        continue;
      }
      const QVariant want = reference.value(i);
      EXPECT_EQ(row[i].typeId(), want.typeId());
      EXPECT_EQ(row[i].isNull(), want.isNull());
      EXPECT_EQ(row[i], want) << row[i].toString().toStdString() << " vs "
                              << want.toString().toStdString();
    }
  }
  EXPECT_EQ(rows, 2);
  EXPECT_FALSE(cursor->fetch(row));
  ExecAll(*db, {"DROP TABLE ec_mytypes"});
}

}  // namespace
}  // namespace strandix::testing
