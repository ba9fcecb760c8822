/*
 * Writes CSV text: fields are quoted only when they need it, and lines end in CR LF.
 */
#include "platform/data/CsvText.h"

namespace strandix {

QString CsvField(const QString& text) {
  static const QString needsQuotes = QStringLiteral(",\"\r\n");
  bool quote = false;
  for (QChar c : text)
    if (needsQuotes.contains(c)) {
      quote = true;
      break;
    }
  // A field with a comma, quote or line break is quoted and its quotes doubled: a"b,c becomes
  // "a""b,c".
  if (!quote) return text;
  QString quoted = text;
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CsvLine(const QStringList& cells) {
  QString line;
  for (int i = 0; i < cells.size(); ++i) {
    if (i > 0) line += QLatin1Char(',');
    line += CsvField(cells[i]);
  }
  return line + QLatin1String("\r\n");
}

QString WrittenValueText(const QVariant& raw, const TValueContext& context) {
  const QVariant value = NormaliseValue(raw, context);
  // A non-null value of a large-object type is written as its mark rather than its content; memo
  // types are written as text.
  if (!IsMemoType(context.dataType) && !value.isNull()) {
    const QString mark = LargeObjectMark(context.dataType, false);
    if (!mark.isNull()) return mark;
  }
  return ValueText(value, context);
}

}  // namespace strandix
