/*
 * Finds Unicode control characters in text and rewrites each one as a short escape, so that
 * outside text can be quoted in messages.
 */
#include "platform/engine/PrintableText.h"

namespace strandix {

namespace {
bool isControl(QChar c) { return c.category() == QChar::Other_Control; }
}  // namespace

bool HasControls(const QString& text) {
  for (QChar c : text)
    if (isControl(c)) return true;
  return false;
}

QString EscapeControls(const QString& text) {
  // Text with nothing to escape is returned unchanged, and the rebuild below is skipped.
  if (!HasControls(text)) return text;
  QString out;
  // Each escape adds one to three characters: ESC (U+001B) becomes \x1b, four characters in place
  // of one.
  out.reserve(text.size() + 8);
  for (QChar c : text) {
    if (!isControl(c))
      out += c;
    else if (c == QLatin1Char('\t'))
      out += QLatin1String("\\t");
    else if (c == QLatin1Char('\n'))
      out += QLatin1String("\\n");
    else if (c == QLatin1Char('\r'))
      out += QLatin1String("\\r");
    else
      out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
  }
  return out;
}

QString QuotedForMessage(const QString& text) {
  return QLatin1Char('\'') + EscapeControls(text) + QLatin1Char('\'');
}

}  // namespace strandix
