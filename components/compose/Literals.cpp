#include "components/compose/Literals.h"

#include <QRegularExpression>
#include <iterator>

#include "components/model/FieldTypes.h"
#include "components/model/StrandixError.h"

namespace strandix {

namespace {

const char* const kTypeNames[] = {
    "ftUnknown",    "ftString",     "ftSmallint", "ftInteger",     "ftWord",      "ftBoolean",
    "ftFloat",      "ftCurrency",   "ftBCD",      "ftDate",        "ftTime",      "ftDateTime",
    "ftBytes",      "ftVarBytes",   "ftAutoInc",  "ftBlob",        "ftMemo",      "ftGraphic",
    "ftFmtMemo",    "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor",    "ftFixedChar",
    "ftWideString", "ftLargeint",   "ftADT",      "ftArray",       "ftReference", "ftDataSet"};

QString TypeName(int fieldType) {
  if (fieldType >= 0 && fieldType < int(std::size(kTypeNames))) {
    return QLatin1String(kTypeNames[fieldType]);
  }
  return QStringLiteral("type %1").arg(fieldType);
}

// Values shown in messages are cut so that a pasted document stays readable.
QString ShownValue(const QString& text) {
  const qsizetype kMax = 60;
  return text.size() <= kMax ? text : text.left(kMax) + QStringLiteral("...");
}

// Character types: their values are text and are always quoted. Time values
// are quoted too: no engine here reads an unquoted 10:30:00.
bool IsQuotedTextType(int fieldType) {
  switch (fieldType) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftMemo:
    case ftFmtMemo:
    case ftTime:
      return true;
    default:
      return false;
  }
}

bool IsDateType(int fieldType) { return fieldType == ftDate || fieldType == ftDateTime; }

QString QuotedLiteral(const QString& text, const TDialect& dialect) {
  QString body = text;
  if (dialect.BackslashEscapes()) body.replace(u'\\', QStringLiteral("\\\\"));
  body.replace(u'\'', QStringLiteral("''"));
  return u'\'' + body + u'\'';
}

// Why a text may not stand without quotes, or empty when it may: only a
// number literal, True or False keeps the statement's shape whatever
// surrounds it.
QString WhyNotBare(const QString& text) {
  static const QRegularExpression number(
      QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)"));
  if (number.match(text).hasMatch()) return {};
  if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
      text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
    return {};
  }
  struct Reason {
    const char* chars;
    const char* why;
  };
  static const Reason reasons[] = {
      {"\r\n", "it holds a line break"}, {" \t", "it holds a blank"},
      {"'", "it holds a single quote"},  {"\"", "it holds a double quote"},
      {",", "it holds a comma"},         {";", "it holds a semicolon"},
      {"()", "it holds a parenthesis"},
  };
  for (const Reason& r : reasons) {
    for (const char* c = r.chars; *c; ++c) {
      if (text.contains(QLatin1Char(*c))) return QLatin1String(r.why);
    }
  }
  return QStringLiteral("it is not a number, True or False");
}

int FullYear(const QString& digits) {
  int year = digits.toInt();
  if (digits.size() <= 2) {
    const int latest = QDate::currentDate().year() + 20;
    year += (latest / 100) * 100;
    if (year > latest) year -= 100;
  }
  return year;
}

// The year keeps four digits at least: Firebird reads '1/1/1' as 2001.
QString MonthDayYear(const QDate& d) {
  return QStringLiteral("%1/%2/%3")
      .arg(d.month())
      .arg(d.day())
      .arg(d.year(), 4, 10, QLatin1Char('0'));
}

bool FractionIsZero(const TDateTimeText& read) {
  static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
  return !read.fraction.contains(nonZero);
}

// The time of day with the fraction of its second as written, none when
// it is zero.
QString TimeOfDay(const TDateTimeText& read) {
  QString text = read.time.toString(QStringLiteral("HH:mm:ss"));
  if (!FractionIsZero(read)) text += u'.' + read.fraction;
  return text;
}

// A date or timestamp in the form the engines print and read back: ISO
// date, optional time with any fraction, optional time zone, optional era;
// or infinity. Such text is written as it stands. Read into a date it would
// lose what Qt's dates cannot hold (infinity, an era, a zone, microseconds,
// years past 9999), and SQLite, which compares dates as text, would never
// find a stored "2024-01-02T10:30" or a timestamp stored as a bare date.
bool IsEngineDateText(const QString& text) {
  static const QRegularExpression form(
      QStringLiteral(R"(^(?:[+-]?infinity|\d{4,}-\d{2}-\d{2})"
                     R"((?:[ T]\d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?(?:Z|[+-]\d{2}(?::?\d{2}){0,2})?)?)"
                     R"((?:\s+BC)?)$)"),
      QRegularExpression::CaseInsensitiveOption);
  return form.match(text).hasMatch();
}

TDateTimeText ReadDateOrFail(const QString& text, int fieldType, int dateOrder) {
  std::optional<TDateTimeText> read = ReadDateTimeText(text, dateOrder);
  if (!read) {
    throw EStrandixError(QStringLiteral("'%1' is not a valid %2")
                             .arg(ShownValue(text), fieldType == ftDate
                                                        ? QStringLiteral("date")
                                                        : QStringLiteral("date and time")));
  }
  return *read;
}

QString DateLiteral(int fieldType, const QString& text, const TDialect& dialect, int dateOrder) {
  switch (dialect.DateForm()) {
    case TDateLiteralForm::AsTyped:
      return QuotedLiteral(text, dialect);
    case TDateLiteralForm::MonthDayYear: {
      if (dateOrder == 0) return QuotedLiteral(text, dialect);
      const TDateTimeText read = ReadDateOrFail(text, fieldType, dateOrder);
      // The time of a timestamp is kept: dropping it would write midnight
      // into an UPDATE and never locate a row by its timestamp.
      QString literal = MonthDayYear(read.date);
      if (fieldType == ftDateTime && read.time.isValid() &&
          (read.time != QTime(0, 0) || !FractionIsZero(read))) {
        literal += u' ' + TimeOfDay(read);
      }
      return u'\'' + literal + u'\'';
    }
    case TDateLiteralForm::Iso: {
      if (IsEngineDateText(text)) return QuotedLiteral(text, dialect);
      // Typed in the locale's order: written in ISO form.
      TDateTimeText read = ReadDateOrFail(text, fieldType, dateOrder);
      if (!read.time.isValid()) read.time = QTime(0, 0);
      QString literal = read.date.toString(Qt::ISODate);
      if (fieldType == ftDateTime) literal += u' ' + TimeOfDay(read);
      return u'\'' + literal + u'\'';
    }
  }
  return QuotedLiteral(text, dialect);
}

}  // namespace

QString TrimControls(const QString& text) {
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && text.at(first).unicode() <= 0x20) ++first;
  while (last > first && text.at(last - 1).unicode() <= 0x20) --last;
  return text.mid(first, last - first);
}

std::optional<TDateTimeText> ReadDateTimeText(const QString& text, int dateOrder) {
  static const QRegularExpression pattern(QStringLiteral(
      R"(^(\d{1,4})([/.-])(\d{1,4})[/.-](\d{1,4})\.?)"
      R"((?:(?:\s+|T)(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,9}))?)?\s*([AaPp][Mm])?)?$)"));
  const QRegularExpressionMatch m = pattern.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;

  QString y, mo, d;
  const bool iso = m.captured(1).size() >= 3;  // only a year has more than two digits first
  if (iso || dateOrder == 2) {
    y = m.captured(1), mo = m.captured(3), d = m.captured(4);
  } else if (dateOrder == 1) {
    d = m.captured(1), mo = m.captured(3), y = m.captured(4);
  } else {
    mo = m.captured(1), d = m.captured(3), y = m.captured(4);
  }
  if (mo.size() > 2 || d.size() > 2) return std::nullopt;
  TDateTimeText result;
  result.date = QDate(FullYear(y), mo.toInt(), d.toInt());
  if (!result.date.isValid()) return std::nullopt;

  if (m.hasCaptured(5)) {
    int hour = m.captured(5).toInt();
    const QString ampm = m.captured(9).toUpper();
    if (!ampm.isEmpty()) {
      if (hour < 1 || hour > 12) return std::nullopt;
      hour = hour % 12 + (ampm == QLatin1String("PM") ? 12 : 0);
    }
    result.fraction = m.captured(8);
    const int msec = (result.fraction + QStringLiteral("000")).left(3).toInt();
    result.time = QTime(hour, m.captured(6).toInt(), m.captured(7).toInt(), msec);
    if (!result.time.isValid()) return std::nullopt;
  }
  return result;
}

QString ValueToSQL(int fieldType, const QString& text, const TDialect& dialect, int dateOrder) {
  const QString value = TrimControls(text);
  if (value.isEmpty()) return QStringLiteral("null");
  if (IsQuotedTextType(fieldType)) return QuotedLiteral(value, dialect);
  if (IsDateType(fieldType)) return DateLiteral(fieldType, value, dialect, dateOrder);
  const QString why = WhyNotBare(value);
  if (!why.isEmpty()) {
    throw EStrandixError(
        QStringLiteral("The value \"%1\" of a %2 field cannot be written into a statement: %3; "
                       "only a number, True or False stands without quotes.")
            .arg(ShownValue(value), TypeName(fieldType), why));
  }
  return value;
}

}  // namespace strandix
