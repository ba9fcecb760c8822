/*
 * Turns a row of cell texts into one output line in CSV, TSV or an aligned table, and builds the
 * dashed rule under a table header. FormatRow hands CSV rows to CsvLine, escapes TSV cells through
 * TsvField, and pads or cuts table cells to the widths the caller gives.
 */
#include "tools/strandix/RowFormats.h"

#include "platform/data/CsvText.h"

namespace strandix::cli {

std::optional<TRowFormat> RowFormatNamed(const QString& name) {
  if (name == QLatin1String("csv")) return TRowFormat::Csv;
  if (name == QLatin1String("tsv")) return TRowFormat::Tsv;
  if (name == QLatin1String("table")) return TRowFormat::Table;
  return std::nullopt;
}

QString TsvField(const QString& text) {
  QString out;
  out.reserve(text.size());
  // Each character is handled in a single pass: a backslash becomes two, and a tab, newline or
  // carriage return becomes a backslash and a letter. So a cell holding a real tab and a cell
  // holding backslash-t stay distinguishable.
  for (QChar c : text) {
    switch (c.unicode()) {
      case '\\':
        out += QLatin1String("\\\\");
        break;
      case '\t':
        out += QLatin1String("\\t");
        break;
      case '\n':
        out += QLatin1String("\\n");
        break;
      case '\r':
        out += QLatin1String("\\r");
        break;
      default:
        out += c;
    }
  }
  return out;
}

namespace {

// A cell of the table format: one line, exactly width characters.
QString TableCell(const QString& text, int width) {
  QString line = text;
  for (QChar& c : line)
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
      c = QLatin1Char(' ');
  // A cell longer than width keeps width-1 characters and ends with an ellipsis: "Stainless" at
  // width 5 gives "Stai…". At width 0 the result is the ellipsis alone, one character over the
  // width.
  if (line.size() > width) return line.left(qMax(0, width - 1)) + QChar(0x2026);
  return line.leftJustified(width);
}

}  // namespace

QString FormatRow(TRowFormat format, const QStringList& cells, const QVector<int>& widths) {
  if (format == TRowFormat::Csv) return CsvLine(cells);
  QString line;
  for (int i = 0; i < cells.size(); ++i) {
    switch (format) {
      case TRowFormat::Csv:
        break;
      case TRowFormat::Tsv:
        if (i > 0) line += QLatin1Char('\t');
        line += TsvField(cells[i]);
        break;
      case TRowFormat::Table:
        if (i > 0) line += QLatin1String(" | ");
        // Without a width for this column, the cell keeps its own length and is never cut.
        line += TableCell(cells[i], i < widths.size() ? widths[i] : int(cells[i].size()));
        break;
    }
  }
  // Drops every trailing space, whether padding or text, so a short last column leaves nothing at
  // the end of the line.
  if (format == TRowFormat::Table)
    while (line.endsWith(QLatin1Char(' '))) line.chop(1);
  return line + QLatin1Char('\n');
}

QString HeaderRule(TRowFormat format, const QVector<int>& widths) {
  if (format != TRowFormat::Table) return QString();
  QStringList parts;
  for (int w : widths) parts << QString(w, QLatin1Char('-'));
  // Joined with "-+-" so that the crossings line up with the " | " separators of FormatRow: widths
  // 3 and 2 give "----+---".
  return parts.join(QLatin1String("-+-")) + QLatin1Char('\n');
}

}  // namespace strandix::cli
