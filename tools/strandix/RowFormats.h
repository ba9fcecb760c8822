// How `strandix rows` writes a row of texts: CSV (platform/data/CsvText.h,
// the form the main window's export writes too), TSV (tabs, with backslash escapes for tab,
// newline, carriage return and backslash, LF line ends) or a table for reading (columns padded to a
// width, longer values cut with an ellipsis, line breaks shown as spaces).
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace strandix::cli {

enum class TRowFormat { Csv, Tsv, Table };

// The format called name ("csv", "tsv", "table"); none for another name.
std::optional<TRowFormat> RowFormatNamed(const QString& name);

// One line of the format, line end included. widths: the column widths of
// the table format (ignored by the others).
QString FormatRow(TRowFormat format, const QStringList& cells, const QVector<int>& widths);

// The line below the header of the table format; empty for the others.
QString HeaderRule(TRowFormat format, const QVector<int>& widths);

QString TsvField(const QString& text);

}  // namespace strandix::cli
