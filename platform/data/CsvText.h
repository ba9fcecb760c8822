// Rows written as text for other programs: RFC 4180 CSV (commas, a field
// quoted when it holds a comma, quote, CR or LF, quotes doubled, CRLF line
// ends), read by spreadsheets and CSV parsers alike. `strandix rows` and
// the main window's export write through these, so the two files agree.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/data/ValueText.h"

namespace strandix {

QString CsvField(const QString& text);
// One record, its line end included.
QString CsvLine(const QStringList& cells);

// The text a value is written as: the grid's text, memos in full, and the
// binary kinds the grid names by a mark ("(BLOB)", "(GRAPHIC)") as that mark.
QString WrittenValueText(const QVariant& raw, const TValueContext& context);

}  // namespace strandix
