// Rows of a statement written to a CSV file (CsvText.h), streamed: each row
// goes to the file as the engine hands it over and is not kept, so a view
// of millions of rows costs the time to read it, not its memory. The file
// is written beside its place and renamed into it at the end: a failed or
// cancelled export leaves the file that was there whole.
#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

#include "platform/data/ValueText.h"

namespace strandix {

class TDatabase;

// One column of the file: the statement's result column it takes its
// values from (by position: two columns may bear one name), its title and
// how its values read.
struct TExportColumn {
  int column = 0;
  QString label;
  TValueContext context;
};

// Writes the header and rows of statement run on database into path and
// returns the rows written. expectedRows, when known, lets the busy
// indicator show how far the export got. Raises EAbort when the person
// cancels, EDatabaseError naming the file when it cannot be written, and
// the engine's error when the statement fails. bindings: the values of the
// statement's ? markers, in order.
qint64 ExportRowsToCsv(TDatabase& database, const QString& statement,
                       const QList<TExportColumn>& columns, const QString& path,
                       std::optional<qint64> expectedRows, const QVariantList& bindings = {});

}  // namespace strandix
