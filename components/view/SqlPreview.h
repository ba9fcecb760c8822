// The "SQL Query" dialog that shows a statement before it runs, and the
// OK/Cancel button bar it shares with the prefilter and group-by forms.
#pragma once

#include <QString>

class QDialog;
class QObject;
class QPushButton;
class QWidget;

namespace strandix {

struct TButtonBar {
  QWidget* panel = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;
};

// Adds a bottom panel with an OK button (default, modal result OK) and a
// Cancel button (Escape, modal result Cancel) to form.
TButtonBar AddButtonBar(QDialog* form);

// Shows statement in a modal, editable "SQL Query" dialog owned by owner
// (through the dialog seam). On OK the statement becomes the memo's lines
// joined with nothing between them and the result is true; on Cancel the
// statement is left as it was and the result is false.
bool ShowSQLQuery(QObject* owner, QString& statement);

}  // namespace strandix
