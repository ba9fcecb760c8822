// The alias manager's commands. Each change is written at once, through
// the editor that keeps the rest of the file as it is, and the session
// reads the file again, so the main window lists what the file now holds.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

#include "demo/AliasManager.h"
#include "platform/engine/Database.h"
#include "platform/engine/Drivers.h"
#include "platform/engine/Session.h"
#include "platform/seam/Dialogs.h"
#include "platform/seam/ShowException.h"

namespace strandix {

namespace {

const QString kPassword = QStringLiteral("PASSWORD");

bool SameAlias(const QString& a, const QString& b) {
  return !a.isEmpty() && a.toCaseFolded() == b.toCaseFolded();
}

// The connected alias stays what the window is connected to: its name and
// its lines go only once another database is chosen.
bool RefusedWhileConnected(const QString& alias, const QString& connected, const QString& what) {
  if (!SameAlias(alias, connected)) return false;
  Dialogs().messageDlg(QStringLiteral("The alias %1 is connected in the main window, so it "
                                      "cannot be %2.\n\rChoose another database first.")
                           .arg(alias, what),
                       TMsgDlgType::mtWarning, mbOK);
  return true;
}

}  // namespace

bool TAliasManager::leaveForm() {
  if (!HasUnsavedChanges()) return true;
  const QString name = EditName->text().trimmed();
  const QString question = !adding_ ? QStringLiteral("Save the changes to the alias %1?").arg(name)
                           : name.isEmpty() ? QStringLiteral("Save the new alias?")
                                            : QStringLiteral("Save the new alias %1?").arg(name);
  switch (Dialogs().messageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel)) {
    case mrYes:
      try {
        SaveAlias();
      } catch (...) {
        // What was typed stays for the person to mend.
        ShowException(std::current_exception());
        return false;
      }
      return true;
    case mrNo:
      showSelected();  // as it was, for a way out that stays on it (Rename...)
      return true;
    default:
      return false;
  }
}

void TAliasManager::chooseRow(int row) {
  if (!adding_ && row == shownRow_) return;
  // The form still speaks of the row it shows until the person has
  // answered; a save reads the list again, so the row chosen is found
  // again by its alias.
  const QListWidgetItem* chosen = ListAliases->item(row);
  const int chosenData = chosen ? chosen->data(Qt::UserRole).toInt() : -1;
  const QString chosenName =  // empty for DEMO, always the first row
      chosenData >= 0 && chosenData < sections_.size() ? sections_[chosenData].name : QString();
  {
    const QSignalBlocker blocker(ListAliases);
    if (adding_)
      noCurrentRow();
    else
      ListAliases->setCurrentRow(shownRow_);
  }
  if (!leaveForm()) return;
  int found = 0;
  for (int i = 0; i < ListAliases->count() && !chosenName.isEmpty(); ++i) {
    const int data = ListAliases->item(i)->data(Qt::UserRole).toInt();
    if (data >= 0 && data < sections_.size() && sections_[data].name == chosenName) found = i;
  }
  {
    const QSignalBlocker blocker(ListAliases);
    ListAliases->setCurrentRow(chosen ? found : -1);
  }
  adding_ = false;
  showSelected();
}

void TAliasManager::done(int result) {
  bool leave = false;
  GuardEvent([&] { leave = leaveForm(); });
  if (leave) QDialog::done(result);
}

void TAliasManager::noCurrentRow() {
  // Through the view, which then knows that none is meant: with the row
  // alone taken away, Tab into the list would make its first row current
  // and leave the new alias for DEMO.
  ListAliases->setCurrentIndex(QModelIndex());
}

void TAliasManager::NewAlias() {
  if (!leaveForm()) return;
  {
    const QSignalBlocker blocker(ListAliases);
    noCurrentRow();
  }
  adding_ = true;
  showSelected();
  EditName->setFocus();
}

void TAliasManager::apply(const std::function<void(TAliasFileEditor&)>& change,
                          const QString& select) {
  const TAliasFileEditor before = *editor_;
  try {
    change(*editor_);
    editor_->Save();
  } catch (...) {
    *editor_ = before;
    throw;
  }
  Session().ReloadAliases();
  if (OnAliasesChanged) OnAliasesChanged();
  reload(select);
}

void TAliasManager::SaveAlias() {
  const QString driver = ComboType->currentText();
  const TParams params = typedParams();
  if (adding_) {
    // The file's reader trims a header's name; the list is found by it.
    const QString name = EditName->text().trimmed();
    apply([&](TAliasFileEditor& e) { e.Add(name, driver, params); }, name);
    saidSaved(name);
    return;
  }
  const std::optional<int> section = selectedSection();
  if (!section) return;
  const QString name = sections_[*section].name;
  apply([&](TAliasFileEditor& e) { e.Edit(*section, driver, params); }, name);
  saidSaved(name);
  if (SameAlias(name, connectedAlias_))
    Dialogs().messageDlg(
        QStringLiteral("The alias %1 is saved. The connection open in the main window keeps "
                       "the old parameters until %1 is connected again.")
            .arg(name),
        TMsgDlgType::mtInformation, mbOK);
}

void TAliasManager::saidSaved(const QString& name) {
  // Saving changes nothing else on the form: it says so where it speaks.
  if (LabelProblem->text().isEmpty())
    LabelProblem->setText(QStringLiteral("%1 is saved in the alias file.").arg(name));
}

void TAliasManager::RenameAlias() {
  const std::optional<int> section = selectedSection();
  if (!section) return;
  const QString name = sections_[*section].name;
  if (RefusedWhileConnected(name, connectedAlias_, QStringLiteral("renamed"))) return;
  // Renaming reads the alias again from the file.
  if (!leaveForm()) return;
  QString newName = name;
  if (!Dialogs().inputQuery(QStringLiteral("Rename alias"),
                            QStringLiteral("New name of the alias %1:").arg(name), newName))
    return;
  newName = newName.trimmed();
  if (newName == name) return;
  apply([&](TAliasFileEditor& e) { e.Rename(*section, newName); }, newName);
}

void TAliasManager::DeleteAlias() {
  const std::optional<int> section = selectedSection();
  if (!section) return;
  const QString name = sections_[*section].name;
  if (RefusedWhileConnected(name, connectedAlias_, QStringLiteral("deleted"))) return;
  if (Dialogs().messageDlg(QStringLiteral("Delete the alias %1 from the alias file?\n\rIts "
                                          "comments stay in the file.")
                               .arg(name),
                           TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  apply([&](TAliasFileEditor& e) { e.Remove(*section); }, QString());
}

void TAliasManager::TestConnection() {
  // What the form says now, saved or not; the connection is made and left
  // as any other, with the busy indicator and its Cancel.
  TDatabase db;
  QString name;
  if (demoSelected()) {
    name = QStringLiteral("DEMO");
    db.SetAliasName(name);
  } else {
    name = EditName->text().trimmed();
    const TDriverInfo* driver = FindDriver(ComboType->currentText());
    if (!driver) return;
    TParams params = typedParams();
    for (const QString& required : driver->requiredParams)
      if (params.value(required).isEmpty())
        throw EAliasEditError(
            QStringLiteral("Fill in %1 first: a %2 alias needs it.").arg(required, driver->name));
    // What Save would refuse is not tried either.
    if (const QString problem = AliasParamsProblem(driver->name, params); !problem.isEmpty())
      throw EAliasEditError(
          QStringLiteral("%1 cannot be tried: %2.")
              .arg(name.isEmpty() ? QStringLiteral("The new alias") : name, problem));
    // Opening a missing database file would make an empty one, and the
    // test would pass on a mistyped path.
    if (!driver->databaseFileParam.isEmpty()) {
      const QString file = params.value(driver->databaseFileParam);
      if (!QFileInfo::exists(file))
        throw EAliasEditError(QStringLiteral("The database file %1 does not exist. A %2 alias "
                                             "opens a file that is there; it makes none.")
                                  .arg(QDir::toNativeSeparators(file), driver->name));
    }
    // A password written into a private file by hand is used as the
    // session would use it; it is never shown.
    if (const std::optional<int> s = selectedSection())
      if (sections_[*s].problem.isEmpty() && sections_[*s].params.contains(kPassword))
        params.setValue(kPassword, sections_[*s].params.value(kPassword));
    db.SetDriverName(driver->name);
    db.Params() = params;
    // Named apart from the databases open, one of which may carry the name.
    db.SetDatabaseName((name.isEmpty() ? QStringLiteral("new alias") : name) +
                       QStringLiteral(" (test)"));
  }
  db.SetLoginPrompt(true);
  db.Open();
  db.Close();
  Dialogs().messageDlg(
      QStringLiteral("Connected to %1: the parameters are right.").arg(db.DisplayName()),
      TMsgDlgType::mtInformation, mbOK);
}

}  // namespace strandix
