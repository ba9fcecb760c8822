// Facts about the user's locale that statements depend on.
#pragma once

#include <QLocale>
#include <QString>

namespace strandix {

struct TLocaleFacts {
  // Four lower-case hex digits of the Windows language id, e.g. "040c"
  // for French of France, "0409" for English of the United States.
  QString languageId;
  // Order of the short date format: 0 = month-day-year,
  // 1 = day-month-year, 2 = year-month-day. C/POSIX count as 2.
  int dateOrder = 2;
  // The decimal separator numbers are typed with ("," in French).
  QChar decimalPoint = QLatin1Char('.');
};

// Facts of the given locale.
TLocaleFacts LocaleFactsOf(const QLocale& locale);
// Facts of the current user's locale (LC_TIME / LANG), overridable by
// SetLocaleFacts for tests.
TLocaleFacts CurrentLocaleFacts();
void SetLocaleFacts(const TLocaleFacts* facts);  // nullptr restores the real one
// The locale that CurrentLocaleFacts describes (LC_ALL, LC_TIME, LANG in
// that order; unset, C and POSIX give the C locale).
QLocale UserTimeLocale();

}  // namespace strandix
