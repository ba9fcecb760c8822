// The compact row store: every value type a grid shows comes back from a
// block as it went in, and the cache of blocks keeps to its bound.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstring>
#include <limits>

#include "platform/data/RowBlock.h"
#include "platform/data/RowCache.h"
#include "tests/common/QStringPrinting.h"

namespace strandix::testing {
namespace {

// Same type and same content; doubles bit for bit (NaN and -0.0 included).
void ExpectSame(const QVariant& got, const QVariant& want, const char* what) {
  EXPECT_EQ(got.isValid(), want.isValid()) << what;
  EXPECT_EQ(got.metaType().id(), want.metaType().id()) << what;
  EXPECT_EQ(got.isNull(), want.isNull()) << what;
  if (want.metaType().id() == QMetaType::Double && !want.isNull()) {
    const double g = got.toDouble(), w = want.toDouble();
    EXPECT_EQ(0, std::memcmp(&g, &w, sizeof g)) << what;
  } else {
    EXPECT_EQ(got, want) << what;
  }
}

TEST(RowBlock, EveryValueTypeComesBackAsItWent) {
  QString lone(1, QChar(0xD800));  // an unpaired surrogate
  const struct {
    const char* what;
    QVariant value;
  } cases[] = {
      {"invalid", QVariant()},
      {"null text", QVariant(QMetaType::fromType<QString>())},
      {"null integer", QVariant(QMetaType::fromType<int>())},
      {"null bytes", QVariant(QMetaType::fromType<QByteArray>())},
      {"false", QVariant(false)},
      {"true", QVariant(true)},
      {"int 0", QVariant(0)},
      {"int min", QVariant(std::numeric_limits<int>::min())},
      {"int max", QVariant(std::numeric_limits<int>::max())},
      {"uint max", QVariant(std::numeric_limits<uint>::max())},
      {"long long min", QVariant(std::numeric_limits<qlonglong>::min())},
      {"long long -1", QVariant(qlonglong(-1))},
      {"unsigned long long max", QVariant(std::numeric_limits<qulonglong>::max())},
      {"double", QVariant(3.14159265358979)},
      {"double -0", QVariant(-0.0)},
      {"double NaN", QVariant(std::numeric_limits<double>::quiet_NaN())},
      {"double infinity", QVariant(std::numeric_limits<double>::infinity())},
      {"float", QVariant(1.5f)},
      {"decimal as text", QVariant(QStringLiteral("-12345678901234567890.123456789"))},
      {"empty text", QVariant(QString(""))},
      {"text with NUL", QVariant(QString::fromUtf16(u"a\0b", 3))},
      {"non-ASCII text", QVariant(QStringLiteral("Café Ωμέγα 東京 🙂"))},
      {"unpaired surrogate", QVariant(lone)},
      {"Latin-1 above ASCII", QVariant(QStringLiteral("\u00e9\u00ff"))},
      {"bytes", QVariant(QByteArray("\x00\xff\x80 raw", 7))},
      {"empty bytes", QVariant(QByteArray(""))},
      {"date", QVariant(QDate(2024, 2, 29))},
      {"date BC", QVariant(QDate(-44, 3, 15))},
      {"time", QVariant(QTime(23, 59, 59, 999))},
      {"midnight", QVariant(QTime(0, 0))},
      {"date-time UTC", QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 0), Qt::UTC))},
      {"date-time offset",
       QVariant(QDateTime(QDate(2020, 6, 1), QTime(8, 30, 0, 5), Qt::OffsetFromUTC, 19800))},
      {"date-time local", QVariant(QDateTime(QDate(2001, 1, 1), QTime(1, 2, 3)))},
      {"streamed type", QVariant(QStringList{QStringLiteral("x"), QStringLiteral("y")})},
  };
  // All in one row, and each alone in a row of its own after it.
  TRowBlock block;
  QVector<QVariant> wide;
  for (const auto& c : cases) wide.append(c.value);
  block.Append(wide);
  for (const auto& c : cases) {
    QVector<QVariant> row(wide.size());
    row[0] = c.value;
    block.Append(row);
  }
  ASSERT_EQ(block.RowCount(), 1 + int(std::size(cases)));
  int i = 0;
  for (const auto& c : cases) {
    ExpectSame(block.Value(0, i), c.value, c.what);
    ExpectSame(block.Value(1 + i, 0), c.value, c.what);
    ++i;
  }
  EXPECT_FALSE(block.Value(0, int(wide.size())).isValid());
  EXPECT_FALSE(block.Value(-1, 0).isValid());

  // Reversed (as a block read from the end is), each value reads as
  // written in the mirrored row, whatever the lengths of the rows.
  block.Reverse();
  const int last = block.RowCount() - 1;
  i = 0;
  for (const auto& c : cases) {
    ExpectSame(block.Value(last, i), c.value, c.what);
    ExpectSame(block.Value(last - 1 - i, 0), c.value, c.what);
    ++i;
  }
}

TEST(RowBlock, ShortRowsArePaddedAndRowsChangeInPlace) {
  TRowBlock block;
  block.Append({1, QStringLiteral("one"), 1.0});
  block.Append({2});
  block.Append({3, QStringLiteral("three"), 3.0});
  EXPECT_FALSE(block.Value(1, 1).isValid());
  EXPECT_THROW(block.Append({4, 4, 4, 4}), std::invalid_argument);

  block.Replace(1, {20, QStringLiteral("twenty"), QVariant()});
  block.Remove(0);
  ASSERT_EQ(block.RowCount(), 2);
  EXPECT_EQ(block.Row(0), (QVector<QVariant>{20, QStringLiteral("twenty"), QVariant()}));
  block.Reverse();
  EXPECT_EQ(block.Value(0, 1), QVariant(QStringLiteral("three")));
  EXPECT_EQ(block.Value(1, 0), QVariant(20));
}

QVector<QVariant> RowOf(int i) { return {i, QStringLiteral("row %1").arg(i)}; }

TEST(RowCache, KeepsToItsBoundButNeverDropsThePinnedRowOrTheBlockBeingFilled) {
  TRowCache cache;
  cache.Reset(10, 30);
  cache.Pin(5);
  for (int i = 0; i < 100; ++i) cache.Append(i, RowOf(i));
  EXPECT_LE(cache.HeldRows(), 30 + 10);
  EXPECT_TRUE(cache.Has(5)) << "the pinned row's block stays";
  EXPECT_TRUE(cache.Has(99)) << "the block being filled stays";
  EXPECT_FALSE(cache.Has(50));
  EXPECT_EQ(cache.Value(5, 1), QVariant(QStringLiteral("row 5")));
  EXPECT_FALSE(cache.Value(50, 0).isValid());

  // The room a fetch of row 50 fills: its block, cut at what is held.
  EXPECT_EQ(cache.RoomAround(50, 1000), std::make_pair(50, 60));
  EXPECT_EQ(cache.RoomAround(50, 55), std::make_pair(50, 55));
  EXPECT_EQ(cache.RoomAround(5, 1000), std::make_pair(5, 5));

  // A block put back is read; the one used least recently goes.
  TRowBlock block;
  for (int i = 50; i < 60; ++i) block.Append(RowOf(i));
  cache.Value(99, 0);
  cache.Put(50, std::move(block));
  EXPECT_EQ(cache.Row(57), RowOf(57));
  EXPECT_TRUE(cache.Has(99));
  EXPECT_LE(cache.HeldRows(), 30 + 10);

  // Without a bound nothing goes.
  cache.Reset(10, 0);
  for (int i = 0; i < 100; ++i) cache.Append(i, RowOf(i));
  EXPECT_EQ(cache.HeldRows(), 100);
  EXPECT_EQ(cache.BlockCount(), 10);
}

TEST(RowCache, RemovingARowMovesTheLaterOnesUp) {
  TRowCache cache;
  cache.Reset(4, 0);
  for (int i = 0; i < 10; ++i) cache.Append(i, RowOf(i));
  cache.Remove(2);
  ASSERT_EQ(cache.HeldRows(), 9);
  for (int at = 0; at < 9; ++at) EXPECT_EQ(cache.Row(at), RowOf(at < 2 ? at : at + 1)) << at;
  EXPECT_FALSE(cache.Has(9));
  cache.Append(9, RowOf(10));  // the next row read joins the last block
  EXPECT_EQ(cache.Row(9), RowOf(10));
}

}  // namespace
}  // namespace strandix::testing
