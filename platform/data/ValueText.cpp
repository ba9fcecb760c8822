/*
 * NormaliseValue turns what a driver returns into one form per column, described by a
 * TValueContext: small chars become ints, boolean columns get bools, money becomes plain number
 * text, and fixed-width text loses its trailing spaces. ValueText writes a value as fixed text,
 * and ValuesEqual compares values of different types, falling back on that text. DataTypeOfColumn
 * picks a field type code, letting a driver's native type number outrank the Qt type.
 */
#include "platform/data/ValueText.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <optional>

#include "platform/engine/catalogue/FieldTypes.h"

namespace strandix {

namespace {

// Native type numbers of the Qt drivers (QSqlField::typeID).
constexpr int kPgBool = 16, kPgMoney = 790, kPgBpchar = 1042, kPgNumeric = 1700;
constexpr int kMyDecimal = 0, kMyNewDecimal = 246;
constexpr int kIbText = 452;  // Firebird CHAR; the low bit marks a nullable column

bool IsTextType(quint8 t) {
  return t == ftString || t == ftMemo || t == ftFixedChar || t == ftWideString || t == ftFmtMemo;
}

bool IsFixedChar(const QString& value, const TValueContext& c) {
  if (c.dataType == ftFixedChar) return true;
  if (c.driver == QLatin1String("POSTGRESQL") && c.nativeType == kPgBpchar) return true;
  if (c.driver == QLatin1String("INTRBASE")) {
    // Clearing the low bit lets both nullable and non-null CHAR match: 453 & ~1 gives 452.
    if (c.nativeType >= 0) return (c.nativeType & ~1) == kIbText;
    // Without the native type: Firebird pads CHAR(n) of a UTF8 database to
    // four bytes a character, longer than any VARCHAR(n) value can be.
    return c.size > 0 && value.size() > c.size;
  }
  return false;
}

bool IsMoney(const TValueContext& c) {
  return c.dataType == ftCurrency ||
         (c.driver == QLatin1String("POSTGRESQL") && c.nativeType == kPgMoney);
}

QString TrimRight(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  return s.left(n);
}

bool IsNumericType(int id) {
  switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

bool IsFloatType(int id) { return id == QMetaType::Double || id == QMetaType::Float; }

QString TimeText(const QTime& t) {
  // Milliseconds are shown only when they are not zero: 10:05:00, but 10:05:00.250.
  return t.toString(t.msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss"));
}

std::optional<bool> BoolOfText(const QString& s) {
  // Case and surrounding whitespace are ignored. Any other text gives nullopt, and the caller then
  // keeps the raw value.
  const QString t = s.trimmed().toLower();
  if (t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("1")) return true;
  if (t == QLatin1String("false") || t == QLatin1String("f") || t == QLatin1String("0"))
    return false;
  return std::nullopt;
}

}  // namespace

QString LargeObjectMark(quint8 dataType, bool isNull) {
  switch (dataType) {
    case ftMemo:
    case ftFmtMemo:
      // The upper-case mark stands for a value that is present, the lower-case one for a null.
      // Other types get an empty string.
      return isNull ? QStringLiteral("(memo)") : QStringLiteral("(MEMO)");
    case ftGraphic:
      return isNull ? QStringLiteral("(graphic)") : QStringLiteral("(GRAPHIC)");
    case ftBlob:
    case ftTypedBinary:
    case ftParadoxOle:
    case ftDBaseOle:
      return isNull ? QStringLiteral("(blob)") : QStringLiteral("(BLOB)");
    default:
      return QString();
  }
}

bool IsMemoType(quint8 dataType) { return dataType == ftMemo || dataType == ftFmtMemo; }

QString MoneyToNumberText(const QString& money) {
  QString s = money.trimmed();
  // A minus sign anywhere, or parentheses around the whole text, makes the result negative.
  bool negative = s.contains(QLatin1Char('-')) ||
                  (s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')')));
  // The decimal mark is the last '.' or ',' unless exactly three digits
  // follow it, in which case it groups thousands.
  qsizetype mark = -1;
  // "$1,234.50" takes '.' as the mark and gives 1234.50. "1,234" has three digits after its comma,
  // so it gives 1234. "1.234,5" takes ',' and gives 1234.5.
  for (qsizetype i = s.size() - 1; i >= 0; --i) {
    const QChar ch = s.at(i);
    if (ch == QLatin1Char('.') || ch == QLatin1Char(',')) {
      int digits = 0;
      for (qsizetype j = i + 1; j < s.size() && s.at(j).isDigit(); ++j) ++digits;
      if (digits != 3) mark = i;
      break;
    }
  }
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar ch = s.at(i);
    if (ch.isDigit())
      out += ch;
    else if (i == mark)
      out += QLatin1Char('.');
  }
  // Text with no digits is returned unchanged.
  if (out.isEmpty()) return money;
  if (negative) out.prepend(QLatin1Char('-'));
  return out;
}

QVariant NormaliseValue(const QVariant& raw, const TValueContext& c) {
  if (!raw.isValid() || raw.isNull()) return QVariant();
  const int id = raw.metaType().id();
  // Char types become ints, so they compare and show as numbers rather than as characters.
  if (id == QMetaType::Char || id == QMetaType::SChar || id == QMetaType::UChar)
    return QVariant(raw.toInt());
  if (id == QMetaType::QByteArray && IsTextType(c.dataType))
    return QVariant(QString::fromUtf8(raw.toByteArray()));
  // A boolean column turns numbers into nonzero-is-true and recognised text into bools; anything
  // else stays as it came.
  if (c.dataType == ftBoolean && id != QMetaType::Bool) {
    if (IsNumericType(id)) return QVariant(raw.toLongLong() != 0);
    if (id == QMetaType::QString) {
      if (auto b = BoolOfText(raw.toString())) return QVariant(*b);
    }
    return raw;
  }
  if (id == QMetaType::QString) {
    const QString s = raw.toString();
    // Money is checked before fixed-width text, so money text is never just trimmed.
    if (IsMoney(c)) return QVariant(MoneyToNumberText(s));
    if (IsFixedChar(s, c)) return QVariant(TrimRight(s));
  }
  return raw;
}

QString ValueText(const QVariant& v, const TValueContext& c) {
  if (!v.isValid() || v.isNull()) return QString();
  switch (v.metaType().id()) {
    case QMetaType::Bool:
      return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
      return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
      return TimeText(v.toTime());
    case QMetaType::QDateTime: {
      const QDateTime dt = v.toDateTime();
      // A QDateTime in a date column or a time column shows only that part.
      if (c.dataType == ftDate) return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
      if (c.dataType == ftTime) return TimeText(dt.time());
      return dt.date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
             TimeText(dt.time());
    }
    case QMetaType::Double:
    case QMetaType::Float:
      // Fifteen significant digits write 0.1 as "0.1" rather than as a longer expansion.
      return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QByteArray:
      return QString::fromUtf8(v.toByteArray());
    default:
      // Text as it arrives: the dates and times of every engine are its own
      // text, exactly as stored (SQLite's "T" form included), so that a
      // literal written from it finds the same value again.
      return v.toString();
  }
}

bool ValuesEqual(const QVariant& a, const QVariant& b) {
  const bool an = !a.isValid() || a.isNull();
  const bool bn = !b.isValid() || b.isNull();
  // Two nulls are equal; a null never equals a value.
  if (an || bn) return an && bn;
  const int ta = a.metaType().id(), tb = b.metaType().id();
  const bool na = IsNumericType(ta), nb = IsNumericType(tb);
  if (na && nb) {
    // If either side is a float, both are compared as doubles.
    if (IsFloatType(ta) || IsFloatType(tb)) return a.toDouble() == b.toDouble();
    if (ta == QMetaType::ULongLong || tb == QMetaType::ULongLong) {
      // A negative signed value never equals an unsigned one.
      if (a.toLongLong() < 0 || b.toLongLong() < 0) return false;
      return a.toULongLong() == b.toULongLong();
    }
    return a.toLongLong() == b.toLongLong();
  }
  // Values of the same type use QVariant's own comparison.
  if (ta == tb) return a == b;
  if (na != nb) {
    // A number against exact number text (NUMERIC arrives as text).
    const QVariant& text = na ? b : a;
    const QVariant& number = na ? a : b;
    if (text.metaType().id() == QMetaType::QString) {
      bool ok = false;
      // Text "12.50" equals the double 12.5.
      const double d = text.toString().trimmed().toDouble(&ok);
      if (ok) return d == number.toDouble();
    }
  }
  // As a last resort the two written texts are compared, so a QDate equals its "yyyy-MM-dd" text.
  const TValueContext neutral;
  return ValueText(a, neutral) == ValueText(b, neutral);
}

quint8 DataTypeOfColumn(QMetaType::Type type, int nativeType, const QString& driver) {
  // Native type numbers are checked first and outrank the Qt type.
  if (driver == QLatin1String("POSTGRESQL")) {
    if (nativeType == kPgMoney) return ftCurrency;
    if (nativeType == kPgNumeric) return ftBCD;
    if (nativeType == kPgBool) return ftBoolean;
  }
  if (driver == QLatin1String("MYSQL") && (nativeType == kMyNewDecimal || nativeType == kMyDecimal))
    return ftBCD;
  switch (type) {
    case QMetaType::Bool:
      return ftBoolean;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
      return ftSmallint;
    case QMetaType::Int:
    case QMetaType::UInt:
      return ftInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
      return ftLargeint;
    case QMetaType::Double:
    case QMetaType::Float:
      return ftFloat;
    case QMetaType::QDate:
      return ftDate;
    case QMetaType::QTime:
      return ftTime;
    case QMetaType::QDateTime:
      return ftDateTime;
    case QMetaType::QString:
      return ftString;
    case QMetaType::QByteArray:
      return ftBlob;
    default:
      // Any Qt type not listed gives ftUnknown.
      return ftUnknown;
  }
}

}  // namespace strandix
