// Rows found again by the values of their order on each engine: a table
// larger than the row window, in orders with NULLs, descending terms, ties
// broken by a composite key and text in mixed case and beyond ASCII. Each
// engine both orders the rows and compares the values a seek binds, so the
// rows read through seeks must be the rows of the engine's own ORDER BY.
#include <QDate>
#include <QSqlError>
#include <QSqlQuery>

#include "platform/data/DataSetModel.h"
#include "platform/data/PagedStatement.h"
#include "platform/data/Query.h"
#include "tests/data/DataFixture.h"

namespace strandix::testing {
namespace {

constexpr int kRows = 600;
constexpr int kBlock = 50;
constexpr int kWindow = 150;

// Words whose order differs between engines and collations: case, accents,
// letters beyond ASCII.
const QStringList kWords{
    QStringLiteral("apple"), QStringLiteral("Apple"),   QStringLiteral("\u00c4pfel"),
    QStringLiteral("zebra"), QStringLiteral("Zebra"),   QStringLiteral("\u00e9lan"),
    QStringLiteral("Eagle"), QStringLiteral("\u00f1u"), QStringLiteral("\u00d6l \u65e5\u672c")};

struct TOrderCase {
  const char* name;
  QList<TOrderTerm> terms;
};

// The orders the tests read in; the key (k1, k2) ends each of them.
QList<TOrderCase> Orders() {
  const TOrderTerm k1{QStringLiteral("k1"), false}, k2{QStringLiteral("k2"), false};
  const TOrderTerm k1Down{QStringLiteral("k1"), true}, k2Down{QStringLiteral("k2"), true};
  return {
      {"NULLs in the sort column", {{QStringLiteral("grp"), false}, k1, k2}},
      {"NULLs in a descending column", {{QStringLiteral("grp"), true}, k1, k2}},
      {"text, ties broken by the key", {{QStringLiteral("name"), false}, k1, k2}},
      {"descending text and key", {{QStringLiteral("name"), true}, k1Down, k2Down}},
      {"the key alone, half descending", {k1Down, k2}},
      // Terms known never to be NULL are sought without a NULL branch.
      {"the key alone, never NULL",
       {{QStringLiteral("k1"), false, -1, true}, {QStringLiteral("k2"), true, -1, true}}},
  };
}

QString OrderText(const QList<TOrderTerm>& terms) {
  QStringList parts;
  for (const TOrderTerm& t : terms)
    parts << t.expression + (t.descending ? QStringLiteral(" DESC") : QString());
  return parts.join(QStringLiteral(", "));
}

class DataSetSeekTest : public DataEngineTest {
 protected:
  // dseek: key (k1, k2) with k2 in mixed case; grp NULL for every tenth
  // row; name from kWords, so that many rows tie in it; weight a float no
  // text of 15 digits gives back exactly, NULL in every tenth row too.
  void SetUp() override {
    DataEngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    DropLater(QStringLiteral("dseek"));
    Exec({QStringLiteral(
        "CREATE TABLE dseek (k1 INTEGER NOT NULL, k2 VARCHAR(4) NOT NULL, grp "
        "INTEGER, name VARCHAR(40), label VARCHAR(20), sold_on DATE, weight DOUBLE PRECISION, "
        "PRIMARY KEY (k1, k2))")});
    // One transaction: a commit for each row costs seconds.
    ASSERT_TRUE(db_->Connection().transaction());
    QSqlQuery insert(db_->Connection());
    ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO dseek VALUES (?, ?, ?, ?, ?, ?, ?)")));
    const QStringList k2s{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("c")};
    for (int i = 1; i <= kRows; ++i) {
      insert.addBindValue(i / 3);
      insert.addBindValue(k2s[i % 3]);
      insert.addBindValue(i % 10 == 0 ? QVariant(QMetaType(QMetaType::Int)) : QVariant(i % 7));
      insert.addBindValue(kWords[i % kWords.size()]);
      insert.addBindValue(QStringLiteral("r%1").arg(i));
      insert.addBindValue(QDate(2020, 1, 1).addDays(i));
      insert.addBindValue(i % 10 == 5 ? QVariant(QMetaType(QMetaType::Double))
                                      : QVariant((i % 40) / 7.0));
      ASSERT_TRUE(insert.exec()) << insert.lastError().text().toStdString();
    }
    insert.finish();
    ASSERT_TRUE(db_->Connection().commit());
  }

  // The labels in the engine's own order, read whole by a plain query,
  // each with its row's date (which the engines hand over in a form of
  // their own).
  QStringList EngineOrder(const QList<TOrderTerm>& terms) {
    TQuery all;
    all.SetDatabase(db_.get());
    all.SetSQLText(QStringLiteral("SELECT label, sold_on FROM dseek ORDER BY ") + OrderText(terms));
    all.Open();
    QStringList labels;
    for (; !all.Eof(); all.Next())
      labels << all.Fields(0)->AsString() + QLatin1Char(' ') + all.Fields(1)->AsString();
    return labels;
  }

  void OpenSeeking(TQuery& q, const QList<TOrderTerm>& terms) {
    q.SetDatabase(db_.get());
    q.SetBlockRows(kBlock);
    q.SetWindowRows(kWindow);
    q.SetSQLText(QStringLiteral("SELECT k1, k2, grp, name, label, sold_on, weight FROM dseek"));
    TPagedStatement order;
    order.order = terms;
    order.countSql = QStringLiteral("SELECT count(*) FROM dseek");
    order.conditionJoin = QStringLiteral(" WHERE ");
    order.keyTerms = {int(terms.size()) - 2, int(terms.size()) - 1};
    QStringList values;
    for (const TOrderTerm& t : terms) values << t.expression;
    order.keysSql = QStringLiteral("SELECT %1 FROM dseek").arg(values.join(QStringLiteral(", ")));
    q.SetRowOrder(order);
    q.Open();
    ASSERT_TRUE(q.RowsBounded());
  }

  static QString Label(TQuery& q) {
    return q.FieldByName(QStringLiteral("label"))->AsString() + QLatin1Char(' ') +
           q.FieldByName(QStringLiteral("sold_on"))->AsString();
  }
  // The label alone of an entry of EngineOrder.
  static QString Bare(const QString& entry) { return entry.section(QLatin1Char(' '), 0, 0); }
  static QVariantList Key(TQuery& q) {
    return {q.FieldByName(QStringLiteral("k1"))->AsVariant(),
            q.FieldByName(QStringLiteral("k2"))->AsVariant()};
  }
};

TEST_P(DataSetSeekTest, SeeksReadEveryOrderAsTheEngineSortsIt) {
  for (const TOrderCase& c : Orders()) {
    SCOPED_TRACE(c.name);
    const QStringList expected = EngineOrder(c.terms);
    ASSERT_EQ(expected.size(), kRows);
    TQuery q;
    OpenSeeking(q, c.terms);
    // Jumps far from every row read, and on either side of block edges:
    // each from the nearest row whose values are known.
    q.Last();
    for (const int recNo : {kRows / 2, kBlock + 1, kBlock, 3 * kBlock + 7, kRows - 1, 2}) {
      q.SetRecNo(recNo);
      EXPECT_EQ(q.RecNo(), recNo);
      EXPECT_EQ(Label(q), expected[recNo - 1]) << "row " << recNo;
    }
    // From the tail up through every block edge to the first row: each
    // block above one held is sought from the values of its first row.
    q.Last();
    QStringList upwards;
    for (; !q.Bof(); q.Prior()) upwards.prepend(Label(q));
    EXPECT_EQ(upwards, expected);
    EXPECT_LE(q.RowCache().HeldRows(), kWindow + kBlock);
    // Down again, past rows let go on the way up.
    QStringList downwards;
    for (; !q.Eof(); q.Next()) downwards << Label(q);
    EXPECT_EQ(downwards, expected);
    EXPECT_GT(q.RowSeeks(), 0) << "the rows were read by position alone";
  }
}

// 600 rows are twelve whole blocks: after a jump to the last block, with no
// count taken, the block past it comes back empty, and that is the end.
TEST_P(DataSetSeekTest, ReadingOnFromAJumpToTheLastBlockFindsTheEnd) {
  TQuery q;
  OpenSeeking(q, Orders()[2].terms);
  ASSERT_FALSE(q.KnownRecordCount());
  q.SetRecNo(kRows - 1);
  ASSERT_EQ(q.RecNo(), kRows - 1);
  q.Next();
  q.Next();
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(q.RecNo(), kRows);
  EXPECT_EQ(q.KnownRecordCount(), std::optional<qint64>(kRows));
  TDataSetModel model;
  model.SetDataSet(&q);
  for (int asked = 0; model.canFetchMore(QModelIndex()) && asked < 100; ++asked)
    model.fetchMore(QModelIndex());
  EXPECT_FALSE(model.canFetchMore(QModelIndex())) << "the grid would ask for rows for ever";
  EXPECT_EQ(model.rowCount(), kRows);
}

// Heading from a value of the sort column towards its NULLs, rows are read
// in two parts (an index range, then the NULLs, which all follow): a jump
// whose skip reaches past the rows with values goes on into the NULLs, and
// a row found by its key counts the NULLs before it. Every tenth row of
// dseek has NULL in grp: each engine puts them last in one of these two
// orders and first in the other.
TEST_P(DataSetSeekTest, RowsAcrossTheNullsOfTheSortColumnComeInTheEngineOrder) {
  auto nullRow = [](const QString& entry) { return Bare(entry).mid(1).toInt() % 10 == 0; };
  for (const TOrderCase& c : {Orders()[0], Orders()[1]}) {
    SCOPED_TRACE(c.name);
    const QStringList expected = EngineOrder(c.terms);
    ASSERT_EQ(expected.size(), kRows);
    const int nulls = kRows / 10;
    if (nullRow(expected.last())) {
      ASSERT_FALSE(nullRow(expected[kRows - nulls - 1]));
      // From the first row, far: the order's values of the row wanted.
      TQuery far;
      OpenSeeking(far, c.terms);
      far.SetRecNo(kRows - nulls / 2);
      EXPECT_EQ(Label(far), expected[kRows - nulls / 2 - 1]);
      for (far.Next(); !far.Eof(); far.Next())
        EXPECT_EQ(Label(far), expected[far.RecNo() - 1]) << "row " << far.RecNo();
      // From the last rows with values read, near: a seek that skips them.
      TQuery near;
      OpenSeeking(near, c.terms);
      const int valuedEnd = kRows - nulls;
      near.SetRecNo(valuedEnd - kBlock / 2);
      near.SetRecNo(kBlock * 2);
      ASSERT_FALSE(near.RowAtHand(valuedEnd + kBlock / 2));
      near.SetRecNo(valuedEnd + kBlock / 2 + 1);
      EXPECT_EQ(near.RecNo(), valuedEnd + kBlock / 2 + 1);
      for (; !near.Eof(); near.Next())
        EXPECT_EQ(Label(near), expected[near.RecNo() - 1]) << "row " << near.RecNo();
      EXPECT_GT(near.RowSeeks(), 0);
    } else {
      ASSERT_TRUE(nullRow(expected.first()));
      ASSERT_FALSE(nullRow(expected[nulls]));
      TQuery q;
      OpenSeeking(q, c.terms);
      QHash<QString, QVariantList> keys;
      for (; !q.Eof(); q.Next()) keys.insert(Label(q), Key(q));
      for (const int row : {nulls, nulls + 1, kRows / 2, nulls - 1}) {
        q.First();
        ASSERT_TRUE(q.Locate(QStringLiteral("k1;k2"), keys.value(expected[row])));
        EXPECT_EQ(q.RecNo(), row + 1);
        EXPECT_EQ(Label(q), expected[row]);
      }
    }
  }
}

// A float read from a row need not be bound back as the same number: the
// rows before a row are counted with its float read by the engine from the
// row of its key, as the statement's own FROM names it.
TEST_P(DataSetSeekTest, RowsBeforeARowAreCountedWithItsFloatReadFromItsKeyRow) {
  const TOrderTerm k1{QStringLiteral("k1"), false}, k2{QStringLiteral("k2"), false};
  const TEngineKind engine = db_->Driver()->engine;
  for (const bool descending : {false, true}) {
    const QList<TOrderTerm> terms{{QStringLiteral("weight"), descending}, k1, k2};
    const QStringList expected = EngineOrder(terms);
    TPagedStatement order;
    order.order = terms;
    order.countSql = QStringLiteral("SELECT count(*) FROM dseek");
    order.fromSql = QStringLiteral(" FROM dseek");
    order.conditionJoin = QStringLiteral(" WHERE ");
    order.keyTerms = {1, 2};
    const QStringList k2s{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("c")};
    for (const int at : {0, 1, 137, 300, kRows - 2, kRows - 1}) {
      const int i = Bare(expected[at]).mid(1).toInt();
      const TMarkers key{{QStringLiteral("?"), {i / 3}}, {QStringLiteral("?"), {k2s[i % 3]}}};
      const QVariant weight = i % 10 == 5 ? QVariant() : QVariant((i % 40) / 7.0);
      const TMarkers markers{RowValueSQL(order, terms[0], key), key[0], key[1]};
      for (const bool valuedFirst : {false, true}) {
        const TBoundSQL sql =
            CountBeforeSQL(engine, order, {weight, i / 3, k2s[i % 3]}, markers, valuedFirst);
        std::unique_ptr<TCursor> count = db_->OpenCursor(sql.sql, sql.bindings, QString());
        QVector<QVariant> row;
        ASSERT_TRUE(count->fetch(row)) << sql.sql.toStdString();
        count->close();
        qint64 before = row.value(0).toLongLong();
        if (valuedFirst) {
          std::unique_ptr<TCursor> nulls = db_->OpenCursor(NullFirstTermCountSQL(order).sql);
          ASSERT_TRUE(nulls->fetch(row));
          nulls->close();
          before += row.value(0).toLongLong();
        }
        // The split count holds only where every NULL comes before the row.
        if (!valuedFirst || SeekSplitsAtNulls(engine, terms, {weight, 0, 0}, true)) {
          EXPECT_EQ(before, at) << "row " << at << (descending ? " descending" : "")
                                << (valuedFirst ? ", split" : "");
        }
      }
    }
  }
}

TEST_P(DataSetSeekTest, LocateFindsAnEvictedRowByItsKey) {
  const QList<TOrderTerm> terms = Orders()[2].terms;
  const QStringList expected = EngineOrder(terms);
  TQuery q;
  OpenSeeking(q, terms);
  // Where each label stands, and the key it has, read through the dataset.
  QHash<QString, QVariantList> keys;
  for (; !q.Eof(); q.Next()) keys.insert(Label(q), Key(q));
  q.Last();
  ASSERT_FALSE(q.RowAtHand(3));
  const int seeksBefore = q.RowSeeks();
  struct {
    QString label;
    const char* fields;
  } cases[] = {{expected[3], "k1;k2"},
               {expected[kRows / 2], "k2;k1"},
               {expected[kRows - 1], "k1;k2"},
               {expected[7], "label;k1;k2"}};
  for (const auto& c : cases) {
    QVariantList values = keys.value(c.label);
    if (QByteArray(c.fields) == "k2;k1") values = {values[1], values[0]};
    if (QByteArray(c.fields) == "label;k1;k2") values.prepend(Bare(c.label));
    ASSERT_TRUE(q.Locate(QString::fromLatin1(c.fields), values)) << c.fields;
    EXPECT_EQ(q.RecNo(), expected.indexOf(c.label) + 1);
    EXPECT_EQ(Label(q), c.label);
  }
  EXPECT_GT(q.RowSeeks(), seeksBefore);
  // A key that is not there, and a key whose other field does not match.
  const int here = q.RecNo();
  EXPECT_FALSE(q.Locate(QStringLiteral("k1;k2"), QVariantList{999, QStringLiteral("a")}));
  EXPECT_FALSE(q.Locate(
      QStringLiteral("label;k1;k2"),
      QVariantList{QStringLiteral("r1"), keys.value(expected[4])[0], keys.value(expected[4])[1]}));
  EXPECT_EQ(q.RecNo(), here);
  // Fields without the key: found by reading the rows again.
  ASSERT_TRUE(q.Locate(QStringLiteral("label"), Bare(expected[9])));
  EXPECT_EQ(q.RecNo(), 10);
}

// A row found by its key comes with one row more where nothing past it is
// known: the last row so found tells that the rows end with it, with no
// statement more (a grid would otherwise look past it at the cost of the
// whole ordered statement).
TEST_P(DataSetSeekTest, TheLastRowFoundByItsKeyTellsWhereTheRowsEnd) {
  const QList<TOrderTerm> terms = Orders()[2].terms;
  const QStringList expected = EngineOrder(terms);
  const QStringList k2s{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("c")};
  auto keyOf = [&](int at) {
    const int i = Bare(expected[at]).mid(1).toInt();
    return QVariantList{i / 3, k2s[i % 3]};
  };
  TQuery q;
  OpenSeeking(q, terms);
  ASSERT_TRUE(q.Locate(QStringLiteral("k1;k2"), keyOf(kRows / 2)));
  EXPECT_EQ(Label(q), expected[kRows / 2]);
  EXPECT_FALSE(q.KnownRecordCount()) << "a row in the middle says nothing of the end";
  ASSERT_TRUE(q.Locate(QStringLiteral("k1;k2"), keyOf(kRows - 1)));
  EXPECT_EQ(q.RecNo(), kRows);
  EXPECT_EQ(q.KnownRecordCount(), std::optional<qint64>(kRows));
  const int seeks = q.RowSeeks();
  q.Next();
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(q.RowSeeks(), seeks);
  // One before the last: the row after it comes along and stands where it is.
  TQuery other;
  OpenSeeking(other, terms);
  ASSERT_TRUE(other.Locate(QStringLiteral("k1;k2"), keyOf(kRows - 2)));
  EXPECT_EQ(other.RecNo(), kRows - 1);
  ASSERT_TRUE(other.RowAtHand(kRows - 1));
  other.Next();
  EXPECT_EQ(Label(other), expected[kRows - 1]);
}

TEST_P(DataSetSeekTest, RefreshFindsItsRecordAgainByItsKey) {
  const QList<TOrderTerm> terms = Orders()[2].terms;
  TQuery q;
  OpenSeeking(q, terms);
  q.SetRecNo(450);
  const QString kept = Label(q);
  const QVariantList key = Key(q);
  const QStringList before = EngineOrder(terms);
  // Rows before it go, and its own sort value changes: it stands elsewhere.
  Exec({QStringLiteral("DELETE FROM dseek WHERE label IN ('%1', '%2', '%3')")
            .arg(Bare(before[0]), Bare(before[100]), Bare(before[449 - 1])),
        QStringLiteral("UPDATE dseek SET name = 'apple' WHERE label = '%1'").arg(Bare(kept))});
  const QStringList now = EngineOrder(terms);
  ASSERT_EQ(now.size(), kRows - 3);
  q.Refresh();
  EXPECT_FALSE(q.RecordLost());
  EXPECT_EQ(Label(q), kept);
  EXPECT_EQ(q.RecNo(), now.indexOf(kept) + 1);
  EXPECT_EQ(Key(q), key);
  q.Next();
  EXPECT_EQ(Label(q), now[now.indexOf(kept) + 1]);

  // The record itself goes: the first row, and the dataset says so.
  q.SetRecNo(300);
  const QString gone = Label(q);
  Exec({QStringLiteral("DELETE FROM dseek WHERE label = '%1'").arg(Bare(gone))});
  q.Refresh();
  EXPECT_TRUE(q.RecordLost());
  EXPECT_EQ(q.RecNo(), 1);
  EXPECT_EQ(Label(q), EngineOrder(terms).first());
  // The next refresh finds its record again.
  q.SetRecNo(200);
  const QString again = Label(q);
  q.Refresh();
  EXPECT_FALSE(q.RecordLost());
  EXPECT_EQ(Label(q), again);
}

// Where NULLs sort above every value (PostgreSQL), a seek upwards must take
// them in: "OR ... IS NULL", which keeps the engine from starting an index
// range at the value. A term that is never NULL goes without it.
TEST(SeekCondition, ATermNeverNullNeedsNoNullBranch) {
  const QVector<QVariant> key{QVariant(5)};
  const TMarkers markers{{QStringLiteral("?"), {QVariant(5)}}};
  const TOrderTerm nullable{QStringLiteral("t1.k"), false, 0, false};
  const TOrderTerm never{QStringLiteral("t1.k"), false, 0, true};
  EXPECT_EQ(SeekCondition(TEngineKind::PostgreSQL, {nullable}, key, markers, false, true).sql,
            QStringLiteral("(t1.k >= ? OR t1.k IS NULL)"));
  EXPECT_EQ(SeekCondition(TEngineKind::PostgreSQL, {never}, key, markers, false, true).sql,
            QStringLiteral("t1.k >= ?"));
  EXPECT_EQ(SeekCondition(TEngineKind::SQLite, {nullable}, key, markers, true, true).sql,
            QStringLiteral("(t1.k <= ? OR t1.k IS NULL)"));
  EXPECT_EQ(SeekCondition(TEngineKind::SQLite, {never}, key, markers, true, true).sql,
            QStringLiteral("t1.k <= ?"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DataSetSeekTest, ::testing::ValuesIn(kAllDataEngines),
                         DataEngineParamName);

}  // namespace
}  // namespace strandix::testing
