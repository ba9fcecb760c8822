// Cursors stream: opening a cursor on a large table and reading its first
// rows costs the memory of those rows, and closing it early neither reads
// the rest nor spoils the connection.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>

#include "platform/engine/EngineErrors.h"
#include "platform/engine/cursors/PostgresHandle.h"
#include "tests/engine/EngineFixture.h"

namespace strandix::testing {
namespace {

constexpr int kRows = 200000;

qint64 residentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  static const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+)"));
  const auto m = rss.match(QString::fromLatin1(status.readAll()));
  return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

qint64 countRows(TDatabase& db, const QString& table) {
  try {
    auto cursor = db.OpenCursor("SELECT COUNT(*) FROM " + table);
    QVector<QVariant> row;
    return cursor->fetch(row) ? row[0].toLongLong() : -1;
  } catch (const EDatabaseError&) {
    return -1;
  }
}

// es_stream (id, payload) with kRows rows of about 100 bytes; kept between
// runs on the servers, since filling it is the slow part.
void ensureStreamTable(TDatabase& db, Engine e) {
  if (countRows(db, "es_stream") == kRows) return;
  ExecAll(db, {"DROP TABLE es_stream"}, true);
  ExecAll(db, {"CREATE TABLE es_stream (id INTEGER NOT NULL PRIMARY KEY, payload VARCHAR(100))"});
  const QString payload = QStringLiteral("'%1'").arg(QString(90, QLatin1Char('x')));
  switch (e) {
    case Engine::SQLite:
      db.ExecSQL(QStringLiteral("INSERT INTO es_stream WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                "SELECT i + 1 FROM n WHERE i < %1) SELECT i, %2 FROM n")
                     .arg(kRows)
                     .arg(payload));
      break;
    case Engine::PostgreSQL:
      db.ExecSQL(QStringLiteral("INSERT INTO es_stream SELECT g, %2 FROM generate_series(1, %1) g")
                     .arg(kRows)
                     .arg(payload));
      break;
    case Engine::MariaDB:
      db.ExecSQL(QStringLiteral("INSERT INTO es_stream SELECT seq, %2 FROM seq_1_to_%1")
                     .arg(kRows)
                     .arg(payload));
      break;
    case Engine::Firebird:
      db.ExecSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= %1) "
                                "DO BEGIN INSERT INTO es_stream VALUES (:i, %2); i = i + 1; END "
                                "END")
                     .arg(kRows)
                     .arg(payload));
      break;
  }
  ASSERT_EQ(countRows(db, "es_stream"), kRows);
}

class StreamingTest : public ::testing::TestWithParam<Engine> {};

TEST_P(StreamingTest, FirstRowsOfALargeTableCostLittleAndAnEarlyCloseIsClean) {
  const Engine e = GetParam();
  STRANDIX_OPEN_ENGINE(e, db);
  ensureStreamTable(*db, e);
  if (HasFatalFailure()) return;
  QVector<QVariant> row;
  {  // the first cursor loads what any cursor needs (driver code, buffers)
    auto warmUp = db->OpenCursor("SELECT id, payload FROM es_stream WHERE id < 3");
    while (warmUp->fetch(row)) {
    }
  }

  const qint64 before = residentKiB();
  auto cursor = db->OpenCursor("SELECT id, payload FROM es_stream ORDER BY id");
  ASSERT_EQ(cursor->columns().size(), 2);
  for (int i = 1; i <= 100; ++i) {
    ASSERT_TRUE(cursor->fetch(row));
    ASSERT_EQ(row[0].toInt(), i);
  }
  EXPECT_EQ(cursor->rowsFetched(), 100);
  const qint64 grown = residentKiB() - before;
  // The whole result is about 20 MB; a driver holding it all would show it.
  EXPECT_LT(grown, 8 * 1024) << "resident memory grew by " << grown << " KiB for 100 rows";
  RecordProperty("rss_growth_kib", std::to_string(grown));

  QElapsedTimer closing;
  closing.start();
  cursor->close();
  RecordProperty("early_close_ms", std::to_string(closing.elapsed()));
  EXPECT_EQ(cursor->rowsFetched(), 100);
  EXPECT_FALSE(cursor->fetch(row)) << "a closed cursor hands over nothing more";
  cursor.reset();

  // The connection is still good for the next statement.
  EXPECT_EQ(countRows(*db, "es_stream"), kRows);
}

// An early close cancels the statement through the libpq connection under
// QPSQL; without it the rest of the result is drained silently.
TEST(PostgresCursor, ReachesTheLibpqConnectionToCancel) {
  STRANDIX_OPEN_ENGINE(Engine::PostgreSQL, db);
  EXPECT_NE(PostgresConnectionHandle(db->Connection()), nullptr);
}

// Each PostgreSQL cursor streams on a connection of its own; finished ones
// are kept for the next cursor and closed with the database.
TEST(PostgresCursor, StreamingConnectionsAreReusedAndClosedWithTheDatabase) {
  STRANDIX_OPEN_ENGINE(Engine::PostgreSQL, db);
  const QString prefix = db->Connection().connectionName() + "-cursor-";
  auto streaming = [&] { return QSqlDatabase::connectionNames().filter(prefix).size(); };
  QVector<QVariant> row;
  auto a = db->OpenCursor("SELECT 1 UNION ALL SELECT 2");
  auto b = db->OpenCursor("SELECT 3 UNION ALL SELECT 4");
  ASSERT_TRUE(a->fetch(row));
  ASSERT_TRUE(b->fetch(row));
  EXPECT_EQ(streaming(), 2);
  a.reset();
  b.reset();
  auto c = db->OpenCursor("SELECT 5");
  ASSERT_TRUE(c->fetch(row));
  EXPECT_EQ(row[0].toInt(), 5);
  EXPECT_EQ(streaming(), 2) << "a kept connection serves the next cursor";
  c.reset();
  db->Close();
  EXPECT_EQ(streaming(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, StreamingTest,
                         ::testing::Values(Engine::SQLite, Engine::PostgreSQL, Engine::MariaDB,
                                           Engine::Firebird),
                         [](const auto& info) { return std::string(EngineName(info.param)); });

}  // namespace
}  // namespace strandix::testing
