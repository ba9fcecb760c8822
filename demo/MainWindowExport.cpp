// "&Export": the rows of the view as the grid shows them, written to a CSV
// file in the form `strandix rows` writes.
#include <QAction>

#include "components/model/FieldTypes.h"
#include "components/model/TextHelpers.h"
#include "components/view/Strandix.h"
#include "demo/MainWindow.h"
#include "platform/data/CsvExport.h"
#include "platform/data/Field.h"
#include "platform/seam/Dialogs.h"
#include "platform/ui/qt/Application.h"

namespace strandix {

const QString kNothingToExport = QStringLiteral("Nothing to do !");

QString ProposedExportFileName(const QString& tableName) {
  return TextBefore(tableName, QStringLiteral(".")) + QStringLiteral(".txt");
}

void TFMain::Export1Click() {
  if (!Strandix1->Active() || Strandix1->IsEmpty()) {
    Dialogs().showMessage(kNothingToExport);
    return;
  }
  QString fileName = ProposedExportFileName(Strandix1->TableName());
  if (!Dialogs().saveFileName(QStringLiteral("Export"),
                              QStringLiteral("Text files (*.txt *.csv);;All files (*)"), fileName))
    return;
  if (!MayReplaceFile(fileName)) return;
  // By position, never by name: a master's column may bear the name of a
  // root column, and each keeps its own values.
  QList<TExportColumn> columns;
  for (const TField* field : Strandix1->FieldList())
    if (field->Visible() && IsNonBlobType(field->DataType()))
      columns.append({field->Index(), field->DisplayLabel(), field->ValueContext()});
  ExportRowsToCsv(*Strandix1->Database(), Strandix1->SentStatement(), columns, fileName,
                  Strandix1->KnownRecordCount(), Strandix1->SentBindings());
}

}  // namespace strandix
