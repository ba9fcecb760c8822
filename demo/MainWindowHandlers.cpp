// Choosing an alias and a table, and keeping the table list in step with
// the structure component and the view.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "components/view/ViewRowCount.h"
#include "demo/MainWindow.h"
#include "demo/StatusLine.h"
#include "platform/data/Query.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/Session.h"
#include "platform/seam/Dialogs.h"
#include "platform/seam/LocaleFacts.h"
#include "platform/seam/ShowException.h"
#include "platform/ui/qt/DBGrid.h"

namespace strandix {

namespace {

const QString kHideTableQuestion = QStringLiteral(
    "This will remove this table from the table list.\n\rTo show it again you will have to set "
    "the Utility/Show All Tables menu option.\n\rDo you want to continue ?");

}  // namespace

const QString kReadStructureQuestion = QStringLiteral(
    "The structure of this database will be read again from the database.\n\rIts labels, "
    "trees, hidden tables and sort orders will be read afresh: what was changed in them is "
    "lost.\n\rDo you want to continue ?");

void TFMain::FillTableList() {
  QStringList tables;
  DBStruct1->GetTableList(tables);
  tables.sort(Qt::CaseInsensitive);
  ComboBox1->clear();
  ComboBox1->addItems(tables);
  ComboBox1->setCurrentIndex(-1);
}

void TFMain::SelectTableItem(const QString& text) {
  ComboBox1->setCurrentIndex(text.isEmpty() ? -1 : ComboBox1->findText(text, Qt::MatchExactly));
}

void TFMain::RunSessionStatements() {
  // Dates typed and shown the French way on servers that can be told so.
  if (CurrentLocaleFacts().languageId != QLatin1String("040c")) return;
  const QString driver = Session().GetAliasDriverName(ComboBox2->currentText());
  QStringList statements;
  if (driver == QLatin1String("ORACLE"))
    statements = {QStringLiteral("ALTER SESSION SET NLS_TERRITORY = 'FRANCE'"),
                  QStringLiteral("ALTER SESSION SET NLS_LANGUAGE = 'FRENCH'"),
                  QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'")};
  else if (driver == QLatin1String("MSSQL"))
    statements = {QStringLiteral("SET DATEFORMAT 'dmy'")};
  if (statements.isEmpty()) return;
  for (const QString& statement : statements) {
    QueryInit->SetSQLText(statement);
    QueryInit->ExecSQL();
  }
  QueryInit->Close();
}

void TFMain::ClearDatabaseViews() {
  // The view's rows come through the connection about to go: it closes
  // first, and nothing of the database stays on screen.
  Strandix1->Close();
  Strandix1->SetTableName(QString());
  if (QWidget* tree = Strandix1->TreeWindow()) tree->hide();
  ComboBox1->clear();
  Memo1->clear();
  StatusLine1->ClearRows();
  if (auto* bar = findChild<QStatusBar*>()) bar->clearMessage();
}

void TFMain::ComboBox2Change() {
  ClearDatabaseViews();
  if (DBStruct1->Connected()) DBStruct1->SetConnected(false);
  StatusLine1->SetAlias(QString());
  DBStruct1->SetAliasName(ComboBox2->currentText());
  try {
    DBStruct1->SetConnected(true);
    RunSessionStatements();
    FillTableList();
  } catch (...) {
    // Until a connection succeeds there is nothing the options could act on.
    ComboBox1->clear();
    ReadStructure1->setEnabled(false);
    SetOptionBoxesEnabled(false);
    FirstConnection = true;
    throw;
  }
  StatusLine1->SetAlias(ComboBox2->currentText());
  ComboBox1->setCurrentIndex(-1);
  ReadStructure1->setEnabled(true);
  if (FirstConnection) {
    FirstConnection = false;
    SetOptionBoxesEnabled(true);
  }
}

void TFMain::ComboBox1Change() {
  const QString text = ComboBox1->currentText();
  if (text.isEmpty()) return;
  Strandix1->Close();
  Strandix1->SetTableName(DBStruct1->DisplayToTableName(text));
  if (Strandix1->Selection())
    Strandix1->PrepareTree();
  else
    Strandix1->Open();
}

void TFMain::DBStruct1SetExtended() {
  CBxExtend->setChecked(DBStruct1->Extended());
  if (DBStruct1->Extended()) {
    const QString remembered = ComboBox1->currentText();
    FillTableList();
    for (int i = 0; i < ComboBox1->count(); ++i)
      if (!remembered.isEmpty() &&
          DBStruct1->DisplayToTableName(ComboBox1->itemText(i)) == remembered) {
        ComboBox1->setCurrentIndex(i);
        break;
      }
  } else {
    const QString name = DBStruct1->DisplayToTableName(ComboBox1->currentText());
    FillTableList();
    SelectTableItem(name);
  }
}

void TFMain::DBStruct1SetShowAllTables() {
  const QString remembered = ComboBox1->currentText();
  FillTableList();
  const int index = remembered.isEmpty() ? -1 : ComboBox1->findText(remembered, Qt::MatchExactly);
  if (index < 0) {
    ComboBox1->setCurrentIndex(-1);
    Strandix1->Close();
  } else {
    ComboBox1->setCurrentIndex(index);
  }
  ShowAllTables1->setChecked(DBStruct1->ShowAllTables());
}

void TFMain::DBStruct1HideTable(const QString&, bool& hidden) {
  if (DBStruct1->ShowAllTables()) return;
  if (Dialogs().messageDlg(kHideTableQuestion, TMsgDlgType::mtConfirmation, mbYes | mbNo) ==
      mrYes) {
    if (ComboBox1->currentIndex() >= 0) ComboBox1->removeItem(ComboBox1->currentIndex());
    ComboBox1->setCurrentIndex(-1);
    Strandix1->Close();
    // The view lets the table go with its tree window, so that the window's
    // OK cannot open a table no longer listed. The node records keep the
    // hidden root for the cache; the control's items are only a picture.
    Strandix1->SetTableName(QString());
    Strandix1->ClearTreeItems();
    Strandix1->OkButton()->hide();
    hidden = true;
  } else {
    hidden = false;
  }
}

void TFMain::DBStruct1ChangeTableName(const QString& oldTableName, const QString& newTableName) {
  const int old = ComboBox1->findText(oldTableName, Qt::MatchExactly);
  if (old >= 0) ComboBox1->removeItem(old);
  // The list is kept sorted: the new name goes to its place.
  int at = 0;
  while (at < ComboBox1->count() &&
         ComboBox1->itemText(at).compare(newTableName, Qt::CaseInsensitive) < 0)
    ++at;
  ComboBox1->insertItem(at, newTableName);
  ComboBox1->setCurrentIndex(at);
}

void TFMain::Strandix1ChangeTableName() { SelectTableItem(Strandix1->TableAlias()); }

void TFMain::Strandix1TreeLabelClick(int fieldIndex) {
  if (fieldIndex < 0 || fieldIndex >= Strandix1->FieldCount()) return;
  DBGrid1->SetSelectedField(Strandix1->Fields(fieldIndex));
  DBGrid1->setFocus();
}

void TFMain::Strandix1ChangeFieldState(int fieldIndex, bool visible) {
  if (Strandix1->Active() && fieldIndex != -1 && visible) Strandix1TreeLabelClick(fieldIndex);
}

void TFMain::Strandix1AfterOpen() {
  // The history captions of navigation steps (none until navigation comes).
  Memo1->setPlainText(Strandix1->HistoryCaptions().join(QLatin1Char('\n')));
  // Masters the engine's join limit left out of the tree; the status bar
  // appears with the first such note.
  const QString note = Strandix1->LeftOutNote();
  if (!note.isEmpty())
    statusBar()->showMessage(note);
  else if (auto* bar = findChild<QStatusBar*>())
    bar->clearMessage();
}

void TFMain::WireStatusLine() {
  const auto update = Guarded([this] { UpdateStatusLine(); });
  connect(Strandix1, &TDataSet::opened, this, update);
  connect(Strandix1, &TDataSet::closed, this, update);
  connect(Strandix1, &TDataSet::rowsAppended, this, update);
  connect(Strandix1, &TDataSet::rowsLoaded, this, update);
  connect(Strandix1, &TDataSet::rowRemoved, this, update);
  connect(Strandix1, &TDataSet::currentRowChanged, this, update);
  connect(Strandix1, &TDataSet::dataChanged, this, update);
  connect(Strandix1, &TDataSet::rowsShifted, this, update);
  connect(Strandix1, &TDataSet::positionFailed, this, Guarded([this](const QString& message) {
            UpdateStatusLine();
            statusBar()->showMessage(message);
          }));
  // The total comes from a count beside the grid's own reading.
  connect(RowCount1, &TViewRowCount::counting, StatusLine1, &TStatusLine::SetCounting);
  connect(RowCount1, &TViewRowCount::counted, StatusLine1,
          Guarded([this](qint64 total) { StatusLine1->SetTotal(total); }));
  connect(RowCount1, &TViewRowCount::failed, this, Guarded([this](const QString& message) {
            StatusLine1->SetCountFailed(message);
            statusBar()->showMessage(message);
          }));
  UpdateStatusLine();
}

void TFMain::UpdateStatusLine() {
  if (!Strandix1->Active()) {
    StatusLine1->ClearRows();
    return;
  }
  StatusLine1->SetTable(Strandix1->TableName());
  StatusLine1->SetRow(Strandix1->PositionKnown()          ? Strandix1->RecNo()
                      : Strandix1->PositionBeingCounted() ? TStatusLine::kRowBeingPlaced
                                                          : TStatusLine::kRowNotPlaced);
  // The rows at hand, however they came (the forward read, a seek to a far
  // record, Last from the end); never more than there are. A total known
  // otherwise (counted) was not fetched, and stands apart.
  StatusLine1->SetHeld(Strandix1->RowCache().HeldRows());
  if (Strandix1->AllRowsFetched() && Strandix1->PositionKnown())
    StatusLine1->SetTotal(Strandix1->RecordCount());
  // Rows that cannot be fetched again as they were are all kept, memory
  // growing with them: the person should know, and why.
  QString why;
  if (!Strandix1->RowsBounded())
    why = Strandix1->StatementEdited()
              ? QStringLiteral(
                    "The statement was edited by hand: nothing vouches for the order "
                    "of its rows, so every row fetched is kept in memory rather than "
                    "fetched again.")
              : QStringLiteral(
                    "The rows have no order that tells them apart (a table without "
                    "a key, on an engine without row identities), so every row "
                    "fetched is kept in memory rather than fetched again.");
  StatusLine1->SetRowsKept(!Strandix1->RowsBounded(), why);
}

void TFMain::DBGrid1CellClick(TField* field) { Strandix1->OpenContentWindow(field, this); }

void TFMain::Read1Click() {
  if (Dialogs().messageDlg(kReadStructureQuestion, TMsgDlgType::mtConfirmation, mbYes | mbNo) !=
      mrYes)
    return;
  // The views are closed first; a failed read keeps the old structure, and
  // with it the table list, and its error reaches the person.
  ComboBox1->setCurrentIndex(-1);
  Memo1->clear();
  DBStruct1->RereadStructure();
  FillTableList();
}

void TFMain::ShowAllTables1Click() {
  // The check mark follows the component, through DBStruct1SetShowAllTables.
  const bool wanted = !DBStruct1->ShowAllTables();
  ShowAllTables1->setChecked(DBStruct1->ShowAllTables());
  DBStruct1->SetShowAllTables(wanted);
}

}  // namespace strandix
