// The value rules that do not need an engine: money text, Locate's
// equality, and the text of values whose driver shape would mislead.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>

#include "platform/data/ValueText.h"
#include "platform/engine/catalogue/FieldTypes.h"

namespace strandix {
namespace {

// MoneyToNumberText must strip currency signs and group separators and turn a leading minus or
// parentheses into "-". It must also read the decimal separator as each case uses it: "1.234,56 €"
// gives 1234.56 and "12 345,6 kr" gives 12345.6.
TEST(ValueTextTest, MoneyTextBecomesPlainNumberText) {
  const struct {
    const char* money;
    const char* number;
  } cases[] = {
      {"$12,345.67", "12345.67"},
      {"-$3.50", "-3.50"},
      {"($3.50)", "-3.50"},
      {"1.234,56 €", "1234.56"},
      {"$1,000,000.00", "1000000.00"},
      {"$0.07", "0.07"},
      {"12 345,6 kr", "12345.6"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MoneyToNumberText(QString::fromUtf8(c.money)), QString::fromUtf8(c.number))
        << c.money;
}

// ValuesEqual treats a null as equal only to another null, typed or not. Numbers compare by value
// across types, and text compares exactly, with case and trailing blanks counted.
TEST(ValueTextTest, LocateEqualityIsExactAndNullEqualsOnlyNull) {
  const QVariant null;
  const QVariant typedNull(QMetaType(QMetaType::Int));
  const struct {
    const char* what;
    QVariant a, b;
    bool equal;
  } cases[] = {
      {"null, null", null, null, true},
      {"typed null, null", typedNull, null, true},
      {"null, zero", null, 0, false},
      {"null, empty text", null, QString(""), false},
      {"int, longlong", 5, qlonglong(5), true},
      {"int, double", 5, 5.0, true},
      {"ulonglong, negative", qulonglong(18446744073709551615ULL), -1, false},
      {"text case", QStringLiteral("abc"), QStringLiteral("ABC"), false},
      {"text, trailing blank", QStringLiteral("abc"), QStringLiteral("abc "), false},
      {"numeric text, double", QStringLiteral("12.50"), 12.5, true},
      {"date, ISO text", QDate(2024, 1, 2), QStringLiteral("2024-01-02"), true},
      {"date, other date", QDate(2024, 1, 2), QDate(2024, 1, 3), false},
  };
  // Each pair is checked in both orders, so the equality must be symmetric.
  for (const auto& c : cases) {
    EXPECT_EQ(ValuesEqual(c.a, c.b), c.equal) << c.what;
    EXPECT_EQ(ValuesEqual(c.b, c.a), c.equal) << c.what << " (swapped)";
  }
}

// Each raw value passes through NormaliseValue and then ValueText with the same context. pgChar
// and pgVarchar differ only in their type number, and that alone decides whether trailing blanks
// are cut.
TEST(ValueTextTest, DriverShapesAreNormalised) {
  // The Firebird CHAR value is padded far past its width of 5, with 18 blanks after "ab". It must
  // still read as "ab".
  const TValueContext fbChar{ftString, -1, QStringLiteral("INTRBASE"), 5};
  const TValueContext pgChar{ftString, 1042, QStringLiteral("POSTGRESQL"), 5};
  const TValueContext pgVarchar{ftString, 1043, QStringLiteral("POSTGRESQL"), 5};
  const TValueContext memo{ftMemo, -1, QStringLiteral("MYSQL"), 0};
  const TValueContext boolean{ftBoolean, -1, QStringLiteral("MYSQL"), 0};
  const TValueContext stamp{ftDateTime, -1, QStringLiteral("STANDARD"), 0};
  const struct {
    const char* what;
    QVariant raw;
    TValueContext context;
    QString text;
  } cases[] = {
      {"Firebird CHAR padded beyond its width", QStringLiteral("ab") + QString(18, ' '), fbChar,
       "ab"},
      {"PostgreSQL bpchar", QStringLiteral("ab   "), pgChar, "ab"},
      {"PostgreSQL varchar keeps its blanks", QStringLiteral("ab   "), pgVarchar, "ab   "},
      {"text as bytes", QByteArray("h\xC3\xA9llo"), memo, QString::fromUtf8("héllo")},
      {"tiny int as boolean", QVariant(1), boolean, "True"},
      {"char-typed int", QVariant::fromValue<signed char>(7), TValueContext{}, "7"},
      {"timestamp text stays as stored", QStringLiteral("2024-01-02T10:30:00"), stamp,
       "2024-01-02T10:30:00"},
      {"timestamp with milliseconds", QDateTime(QDate(2024, 1, 2), QTime(10, 30, 0, 250)), stamp,
       "2024-01-02 10:30:00.250"},
      {"double", 0.1, TValueContext{}, "0.1"},
  };
  // Normalising comes first, so ValueText sees the reshaped value. For example, UTF-8 bytes become
  // QString text before it is formatted.
  for (const auto& c : cases)
    EXPECT_EQ(ValueText(NormaliseValue(c.raw, c.context), c.context), c.text) << c.what;
}

}  // namespace
}  // namespace strandix
