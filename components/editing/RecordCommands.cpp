// "&Insert", "&Update" and "&Delete": the record edit form's contents, or
// the current row, turned into one statement that changes exactly one row
// (components/compose/RowStatements.h), run in a transaction of its own,
// and the view brought back on the record: the new one, the changed one,
// or the neighbour of the one deleted.
#include <QCheckBox>
#include <QLineEdit>

#include "components/compose/NodeKeys.h"
#include "components/compose/RowStatements.h"
#include "components/compose/TypedValues.h"
#include "components/editing/EditForm.h"
#include "components/editing/LookupSection.h"
#include "components/model/StrandixError.h"
#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "platform/data/Field.h"
#include "platform/engine/Drivers.h"
#include "platform/engine/EngineErrors.h"
#include "platform/seam/Dialogs.h"
#include "platform/seam/LocaleFacts.h"
#include "platform/ui/qt/DBGrid.h"

namespace strandix {

namespace {

// Turns the record edit form's typed fields and picked lookup rows, or the current row, into a
// one-row statement, runs it, and reloads the view on the affected record. InsertRecord and
// UpdateRecord open a modal TEditForm whose OnAccept calls AcceptInsert or AcceptUpdate. Those
// gather the values, run the statement through RunRowStatement, put the key to find into a list
// the caller owns, and set changeRan_. Once the form closes with OK, SetLocateTarget turns that
// key into LocateFields, LocateNames and LocateValues, and RefreshAfterChange reloads the table.
// DeleteRecord runs without a form and moves to a neighbouring row before it refreshes.
const QString kUnableToLocate = QStringLiteral("Unable to locate the record");

// Only the decimal point and the date order are taken from the locale facts; TypedValue reads the
// form's text with them.
TTypingRules CurrentTypingRules() {
  const TLocaleFacts facts = CurrentLocaleFacts();
  TTypingRules rules;
  rules.decimalPoint = facts.decimalPoint;
  rules.dateOrder = facts.dateOrder;
  return rules;
}

// Linear search by field name. ValueIn gives a null QVariant both for a missing field and for a
// null value, so Holds is what tells the two apart.
bool Holds(const QList<TRowValue>& values, const QString& field) {
  for (const TRowValue& v : values)
    if (v.field == field) return true;
  return false;
}

QVariant ValueIn(const QList<TRowValue>& values, const QString& field) {
  for (const TRowValue& v : values)
    if (v.field == field) return v.value;
  return QVariant();
}

// The control that MarkRefused outlines: the line edit when the row has one, else its box.
QWidget* ControlOf(const TFieldRow& row) {
  return row.edit ? static_cast<QWidget*>(row.edit) : static_cast<QWidget*>(row.box);
}

}  // namespace

// Throws EStrandixError when there is no DBStruct or it has no driver, so callers reach this only
// for a connected view.
TRowStatements TStrandix::RowStatements() const {
  TDBStruct* dbs = DBStruct();
  if (!dbs || !dbs->Driver())
    throw EStrandixError(
        QStringLiteral("The Strandix %1 is not connected to a DBStruct").arg(objectName()));
  return RowStatementsOf(*dbs, Table());
}

// Empty means the commands may run. It is also empty when the view is inactive, has no table name
// or no DBStruct, so each command checks Active itself. Otherwise it is the preview message or the
// row statements' own read-only reason.
QString TStrandix::RecordCommandsBlocked() const {
  if (!Active() || TableName().isEmpty() || !DBStruct()) return QString();
  if (!FieldsLabelled() || StatementEdited())
    return QStringLiteral(
        "The rows shown come from a statement edited in the SQL preview: records are "
        "inserted, changed and deleted from the view's own statement only.");
  return RowStatements().ReadOnlyReason();
}

// Empty when inactive or without rows. The alias numbered 1 + AliasOffset picks the view's own
// table among the joined columns.
QList<TRowValue> TStrandix::CurrentRowValues() const {
  if (!Active() || IsEmpty()) return {};
  return RowValuesOf(AliasText(1 + Lists().AliasOffset), Table());
}

// Cleared first, so a count mismatch leaves no target and an empty LocateFields then means nothing
// to find. Keys {A, B} with values {1, 2} give "A;B" and two lists; a single key gives plain
// values.
void TStrandix::SetLocateTarget(const QVariantList& values) {
  const QStringList& names = KeyFields();
  LocateFields.clear();
  LocateNames.clear();
  LocateValues.clear();
  if (names.isEmpty() || values.size() != names.size()) return;
  LocateFields = names.join(QLatin1Char(';'));
  LocateNames = names.size() == 1 ? QVariant(names.first()) : QVariant(names);
  LocateValues = values.size() == 1 ? values.first() : QVariant(values);
}

// Refused keeps the form open for another try; Cancelled closes it with mrCancel.
bool TStrandix::RanFromForm(TRan ran, TEditForm& form) {
  switch (ran) {
    case TRan::Ran:
      return true;
    case TRan::Refused:
      return false;
    case TRan::Cancelled:
      form.done(mrCancel);  // the command ends; nothing ran
      return false;
  }
  return false;
}

TStrandix::TRan TStrandix::RunRowStatement(TRowStatement& s, const QString& what,
                                           QVariantList& returned, QVariant* insertId) {
  // When the person edits the previewed text, its bindings and check statement no longer fit and
  // are dropped, and a row is expected back only if the text contains " RETURNING ".
  if (ShowSQL()) {
    QString text = s.preview;
    if (!ShowSQLQuery(text)) return TRan::Cancelled;
    if (text != s.preview) {
      // The person's own statement runs as written, still one row or none.
      s.change.sql = text;
      s.change.bindings.clear();
      s.change.checkSql.clear();
      s.change.returnsRow = text.contains(QStringLiteral(" RETURNING "), Qt::CaseInsensitive);
    }
  }
  try {
    const TRowChangeResult result = DBStruct()->ExecChange(s.change, what);
    returned.clear();
    for (const QVariant& v : result.returned) returned << v;
    // insertId is filled only when the caller passes a place for it; the delete and update paths
    // do not.
    if (insertId) *insertId = result.insertId;
  } catch (const EAbort&) {
    // An abort shows nothing and counts as refused.
    return TRan::Refused;
  } catch (const EDBEngineError& e) {
    // Each error the server reported in a message of its own, with its
    // code: what was being done to which table, and the server's words.
    if (e.Errors().isEmpty()) {
      // With no per-error list, the exception's own message is all there is to show.
      Dialogs().showMessage(e.Message());
      return TRan::Refused;
    }
    for (const TEngineError& error : e.Errors())
      Dialogs().showMessage(
          QStringLiteral("%1 (%2): %3 : %4")
              .arg(what, DBStruct()->DisplayName(),
                   error.NativeError.isEmpty() ? QStringLiteral("?") : error.NativeError,
                   error.Message));
    return TRan::Refused;
  } catch (const EMessageError& e) {
    Dialogs().showMessage(e.Message());
    return TRan::Refused;
  }
  return TRan::Ran;
}

// Only the "Unable to locate" error of RefreshTable is caught; any other propagates. A false
// located flag, a refresh note, or that error each lead to the single message saying the change
// was saved.
void TStrandix::RefreshAfterChange(const QString& change, bool located) {
  QString note;
  try {
    RefreshTable();
  } catch (const EStrandixError& e) {
    if (e.Message() != kUnableToLocate) throw;
    note = e.Message();
  }
  if (!located || !RefreshNote().isEmpty() || !note.isEmpty())
    Dialogs().showMessage(
        QStringLiteral("The %1 was saved, but the record cannot be shown: it is not among the "
                       "rows of %2 as the view selects them. There is no need to repeat the %1.")
            .arg(change, TableName()));
}

// Returning false keeps the form open. A field whose text cannot be typed stops the insert, and
// null values are left out so the insert never names those fields.
bool TStrandix::AcceptInsert(TEditForm& form, QVariantList& locate) {
  form.ClearMarks();
  const TTypingRules rules = CurrentTypingRules();
  QList<TRowValue> values;
  for (const TFieldRow& r : form.FieldRows()) {
    QVariant v;
    try {
      v = TypedValue(r.field->FieldType, TEditForm::RowText(r), r.field->FieldName, rules);
    } catch (const EStrandixError& e) {
      form.MarkRefused(ControlOf(r), e.Message());
      Dialogs().showMessage(e.Message());
      return false;
    }
    if (!v.isNull()) values << TRowValue{r.field->FieldName, v};
  }
  // A required section must have a picked row; a section with "null" ticked or left untouched adds
  // nothing.
  for (TLookupSection* s : form.Sections()) {
    if (s->Required() && !s->Changed()) {
      const QString why =
          QStringLiteral(
              "Pick the row of %1 that %2 refers to: click it in the grid, or narrow "
              "the rows with the search box above it.")
              .arg(s->LookupView()->TableName(), s->DepFields().join(QStringLiteral(", ")));
      form.MarkRefused(s->Grid(), why);
      Dialogs().showMessage(why);
      return false;
    }
    if (s->NullTicked() || !s->Changed()) continue;
    const QVariantList master = s->MasterValues();
    // A field two references share is written once, by the first section.
    for (int i = 0; i < s->DepFields().size(); ++i)
      if (!master[i].isNull() && !Holds(values, s->DepFields()[i]))
        values << TRowValue{s->DepFields()[i], master[i]};
  }
  if (values.isEmpty()) return true;  // nothing given, nothing inserted
  // A record inserted among an origin's rows belongs to that origin.
  if (Lists().NavigationWhere.isEmpty())
    for (const TNodeOrigin& o : NavigationOrigin().Origins)
      if (!Holds(values, o.DepField))
        values << TRowValue{
            o.DepField,
            RowValue(o.FieldType, o.Value, o.Value.isNull() ? QString() : o.Value.toString())};
  TRowStatement s = RowStatements().Insert(values, KeyFields());
  QVariantList returned;
  QVariant insertId;
  if (!RanFromForm(RunRowStatement(s, QStringLiteral("Inserting a row into %1").arg(TableName()),
                                   returned, &insertId),
                   form))
    return false;
  // A statement that returns fields gives the key to find directly.
  locate = returned;
  if (s.returnedFields.isEmpty()) {
    // The key as given, and the one field the engine numbered itself.
    locate.clear();
    int missing = 0;
    for (const QString& k : KeyFields()) {
      const bool given = Holds(values, k);
      missing += given ? 0 : 1;
      locate << (given ? ValueIn(values, k) : insertId);
    }
    // With keys {Id, Code}, Code given and Id missing, locate becomes {insertId, Code's value}.
    // Two missing keys, or a missing key with a null insertId, leave nothing to find.
    if (missing > 1 || (missing == 1 && insertId.isNull())) locate.clear();
  }
  // Read by InsertRecord after the dialog closes; when nothing was inserted it stays false, so the
  // view is not refreshed.
  changeRan_ = true;
  return true;
}

bool TStrandix::AcceptUpdate(TEditForm& form, const QList<TRowValue>& row, QVariantList& locate) {
  form.ClearMarks();
  const TTypingRules rules = CurrentTypingRules();
  QList<TRowValue> changes;
  for (const TFieldRow& r : form.FieldRows()) {
    // Only fields whose text the person changed are written.
    if (!TEditForm::RowChanged(r)) continue;
    try {
      changes << TRowValue{r.field->FieldName, TypedValue(r.field->FieldType, TEditForm::RowText(r),
                                                          r.field->FieldName, rules)};
    } catch (const EStrandixError& e) {
      form.MarkRefused(ControlOf(r), e.Message());
      Dialogs().showMessage(e.Message());
      return false;
    }
  }
  for (const TLookupSection* s : form.Sections()) {
    if (!s->Changed()) continue;
    // A ticked "null" gives one null per dependent field.
    const QVariantList master =
        s->NullTicked() ? QVariantList(s->DepFields().size()) : s->MasterValues();
    for (int i = 0; i < s->DepFields().size(); ++i) {
      const QString& dep = s->DepFields()[i];
      // A value typed into the form for the same field takes precedence over the section's.
      if (Holds(changes, dep)) continue;
      // Text and nullness are both compared, so that a null is never taken as equal to an empty
      // value, and a reference left as it was is not rewritten.
      if (ValueText(ValueIn(row, dep)) == ValueText(master[i]) &&
          ValueIn(row, dep).isNull() == master[i].isNull())
        continue;
      changes << TRowValue{dep, master[i]};
    }
  }
  if (changes.isEmpty()) return true;  // nothing changed, nothing written
  TRowStatement s = RowStatements().Update(changes, row, KeyFields());
  QVariantList returned;
  if (!RanFromForm(
          RunRowStatement(s, QStringLiteral("Updating a row of %1").arg(TableName()), returned),
          form))
    return false;
  // Without a returned key of full size, the key is rebuilt from the changed values, falling back
  // to the old row's.
  if (!s.returnedFields.isEmpty() && returned.size() == KeyFields().size()) {
    locate = returned;
  } else {
    locate.clear();
    for (const QString& k : KeyFields())
      locate << (Holds(changes, k) ? ValueIn(changes, k) : ValueIn(row, k));
  }
  changeRan_ = true;
  return true;
}

void TStrandix::InsertRecord() {
  if (!Active()) return;
  if (const QString blocked = RecordCommandsBlocked(); !blocked.isEmpty()) {
    Dialogs().showMessage(blocked);
    return;
  }
  // Insert takes the last history caption, Update the first.
  const QString caption = HistoryCaptions().isEmpty() ? QStringLiteral("INSERT INTO ") + TableName()
                                                      : HistoryCaptions().last();
  TEditForm form(*this, TEditMode::Insert, caption);
  QVariantList locate;
  // Reset before the modal, so a flag left by an earlier command is not read.
  changeRan_ = false;
  form.OnAccept = [&] { return AcceptInsert(form, locate); };
  form.setWindowState(Qt::WindowMaximized);
  if (Dialogs().showModal(&form) != mrOk || !changeRan_) return;
  SetLocateTarget(locate);
  RefreshAfterChange(QStringLiteral("new record"), !LocateFields.isEmpty());
}

void TStrandix::UpdateRecord() {
  if (!Active() || IsEmpty()) return;
  if (const QString blocked = RecordCommandsBlocked(); !blocked.isEmpty()) {
    Dialogs().showMessage(blocked);
    return;
  }
  const QString caption = HistoryCaptions().isEmpty() ? QStringLiteral("UPDATE ") + TableName()
                                                      : HistoryCaptions().first();
  StoreKeyValues();
  const QList<TRowValue> row = CurrentRowValues();
  TEditForm form(*this, TEditMode::Update, caption);
  QVariantList locate;
  changeRan_ = false;
  form.OnAccept = [&] { return AcceptUpdate(form, row, locate); };
  form.setWindowState(Qt::WindowMaximized);
  if (Dialogs().showModal(&form) != mrOk || !changeRan_) return;
  SetLocateTarget(locate);
  RefreshAfterChange(QStringLiteral("change"), !LocateFields.isEmpty());
}

void TStrandix::DeleteRecord() {
  if (!Active()) return;
  if (const QString blocked = RecordCommandsBlocked(); !blocked.isEmpty()) {
    Dialogs().showMessage(blocked);
    return;
  }
  // IsEmpty is checked again after the question, once the person has answered.
  if (Dialogs().messageDlg(QStringLiteral("Do you really want to delete this record ?"),
                           TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes ||
      IsEmpty())
    return;
  TRowStatement s = RowStatements().Delete(CurrentRowValues());
  QVariantList returned;
  if (RunRowStatement(s, QStringLiteral("Deleting a row of %1").arg(TableName()), returned) !=
      TRan::Ran)
    return;
  // The record that followed the deleted one, or the one before the last.
  const int deleted = RecNo();
  DisableControls();
  Next();
  if (Eof()) Prior();
  // An unchanged RecNo means no other row was reached, as when the deleted row was the only one,
  // so there is nothing to find and the table is refreshed plainly.
  const bool neighbour = RecNo() != deleted;
  if (neighbour) SavePosition();
  EnableControls();
  if (!neighbour) {
    LocateFields.clear();
    RefreshTable();
    return;
  }
  RefreshAfterChange(QStringLiteral("deletion"), true);
}

}  // namespace strandix
