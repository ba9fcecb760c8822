/*
 * Turns text typed for a field into the QVariant bound for its type. When the text does not fit,
 * it throws EStrandixError naming the field's label. RowValue brings values read from a row into
 * the same forms, and ValueText writes a value back as text. Empty text and null values become a
 * null QVariant.
 */
#include "components/compose/TypedValues.h"

#include <QRegularExpression>
#include <QTime>

#include "components/compose/Literals.h"
#include "components/model/FieldTypes.h"
#include "components/model/StrandixError.h"

namespace strandix {

namespace {

// The message names the field and the text: label Price with text abc gives "Price: 'abc' is not a
// number".
[[noreturn]] void Refuse(const QString& label, const QString& text, const QString& what) {
  throw EStrandixError(QStringLiteral("%1: '%2' is not %3").arg(label, text, what));
}

// A number in C form: the locale's separator (or a full stop) for the
// decimal one, no grouping.
QString NumberText(const QString& text, const TTypingRules& rules) {
  // Spaces are dropped and the locale's decimal separator becomes a full stop: with a comma as
  // separator, "1 234,5" gives "1234.5".
  QString n = text;
  n.remove(QLatin1Char(' '));
  if (rules.decimalPoint != QLatin1Char('.')) n.replace(rules.decimalPoint, QLatin1Char('.'));
  return n;
}

// Hours and minutes are required; seconds and a fraction are optional. "9:05" gives "09:05:00",
// "9:05:07.25" gives "09:05:07.25", and "25:00" fails QTime's check and gives an empty string.
QString TimeText(const QString& text) {
  static const QRegularExpression time(
      QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(\\.\\d+)?)?$"));
  const QRegularExpressionMatch m = time.match(text);
  if (!m.hasMatch()) return QString();
  const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  if (!t.isValid()) return QString();
  return t.toString(QStringLiteral("HH:mm:ss")) + m.captured(4);
}

}  // namespace

QVariant TypedValue(int fieldType, const QString& typed, const QString& label,
                    const TTypingRules& rules) {
  const QString text = TrimControls(typed);
  if (text.isEmpty()) return QVariant();
  bool ok = false;
  switch (fieldType) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: {
      // toLongLong also fails on a value beyond the 64-bit range, so such text is refused.
      const qlonglong v = NumberText(text, rules).toLongLong(&ok);
      if (!ok) Refuse(label, text, QStringLiteral("a whole number"));
      return v;
    }
    case ftFloat: {
      const double v = NumberText(text, rules).toDouble(&ok);
      if (!ok) Refuse(label, text, QStringLiteral("a number"));
      return v;
    }
    case ftCurrency:
    case ftBCD: {
      // Kept as text: a double would not hold every decimal exactly.
      static const QRegularExpression decimal(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
      // Accepts "12", "12.", ".5" and "-3.25", and returns the normalized text rather than a
      // number.
      const QString n = NumberText(text, rules);
      if (!decimal.match(n).hasMatch()) Refuse(label, text, QStringLiteral("a number"));
      return n;
    }
    case ftBoolean:
      if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
      if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
      Refuse(label, text, QStringLiteral("True or False"));
    case ftDate:
    case ftDateTime: {
      const std::optional<TDateTimeText> d = ReadDateTimeText(text, rules.dateOrder);
      if (!d) Refuse(label, text, QStringLiteral("a date"));
      QString iso = d->date.toString(QStringLiteral("yyyy-MM-dd"));
      // A date-time without a time of day gets 00:00:00, and any fraction is kept after a full
      // stop. A plain date accepts a time only when it is midnight.
      if (fieldType == ftDateTime)
        iso += QLatin1Char(' ') +
               (d->time.isValid()
                    ? d->time.toString(QStringLiteral("HH:mm:ss")) +
                          (d->fraction.isEmpty() ? QString() : QLatin1Char('.') + d->fraction)
                    : QStringLiteral("00:00:00"));
      else if (d->time.isValid() && d->time != QTime(0, 0))
        Refuse(label, text, QStringLiteral("a date without a time of day"));
      return iso;
    }
    case ftTime: {
      const QString t = TimeText(text);
      if (t.isEmpty()) Refuse(label, text, QStringLiteral("a time of day (hh:mm:ss)"));
      return t;
    }
    default:
      return text;
  }
}

QVariant RowValue(int fieldType, const QVariant& value, const QString& asString) {
  // Dates, times, currency and BCD values are taken in their string form, asString, rather than as
  // the read value.
  if (!value.isValid() || value.isNull()) return QVariant();
  switch (fieldType) {
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftCurrency:
    case ftBCD:
      return asString;
    default:
      return value;
  }
}

QString ValueText(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QString();
  if (value.metaType().id() == QMetaType::Bool)
    return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  // 17 significant digits are enough for the text to read back as the same double.
  if (value.metaType().id() == QMetaType::Double) return QString::number(value.toDouble(), 'g', 17);
  return value.toString();
}

}  // namespace strandix
