/*
 * Splits node and column keys at the first occurrence of a delimiter, and folds the case of ASCII
 * letters only, leaving every other character as it is.
 */
#include "components/model/TextHelpers.h"

namespace strandix {

QString TextBefore(const QString& text, const QString& delimiter) {
  const qsizetype p = text.indexOf(delimiter);
  return p < 0 ? text : text.left(p);
}

QString TextAfter(const QString& text, const QString& delimiter) {
  const qsizetype p = text.indexOf(delimiter);
  return p < 0 ? text : text.mid(p + delimiter.size());
}

QString TextBetween(const QString& text, const QString& open, const QString& close) {
  const qsizetype p1 = text.indexOf(open);
  if (p1 < 0) return text;
  const qsizetype start = p1 + open.size();
  // Close is searched from position 0, so in "x) (y)" open sits at 3 and close at 1, before start
  // 4, and the result is empty.
  const qsizetype p2 = text.indexOf(close);
  if (p2 < 0) return text.mid(start);
  if (p2 < start) return QString();
  return text.mid(start, p2 - start);
}

QString UpperAscii(const QString& text) {
  QString result = text;
  for (QChar& c : result) {
    // Only a..z shift down by 32; accented letters and other scripts keep their case, unlike
    // QString::toUpper.
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z') c = QChar(char16_t(u - (u'a' - u'A')));
  }
  return result;
}

bool SameTextAscii(const QString& a, const QString& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    char16_t x = a[i].unicode(), y = b[i].unicode();
    if (x >= u'a' && x <= u'z') x = char16_t(x - (u'a' - u'A'));
    if (y >= u'a' && y <= u'z') y = char16_t(y - (u'a' - u'A'));
    if (x != y) return false;
  }
  return true;
}

}  // namespace strandix
