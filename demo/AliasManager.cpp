/*
 * Shows the alias manager: a list of aliases beside a form for the one selected. reload reads the
 * alias file through a TAliasFileEditor into sections_. It lists DEMO first and then each section,
 * and each item carries in Qt::UserRole kDemoRow or its section's position. showSelected fills the
 * form from the current row, or blanks it while adding_. It records the row, type and parameters
 * shown, and HasUnsavedChanges compares what is typed against them. showParams rebuilds one field
 * per driver parameter and calls orderTabs, and updateButtons enables each command by whether the
 * file was read and what is selected.
 */
#include "demo/AliasManager.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/engine/AliasParams.h"
#include "platform/engine/Drivers.h"
#include "platform/engine/Session.h"
#include "platform/seam/ShowException.h"

namespace strandix {

namespace {

const QString kDemo = QStringLiteral("DEMO");
constexpr int kDemoRow = -1;  // the row data of DEMO; a file section's is its position
// A dynamic property on each parameter field that holds its parameter's name. ParamField and
// typedParams read names from it, not from the object name.
const char* const kParamProperty = "aliasParam";

QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  // Auto-default off: in a dialog, a focused push button would otherwise become the default and
  // take Enter.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TAliasManager::TAliasManager(const QString& connectedAlias, QWidget* parent)
    : QDialog(parent), connectedAlias_(connectedAlias) {
  setObjectName(QStringLiteral("AliasManager"));
  setWindowTitle(QStringLiteral("Aliases"));
  buildControls();
  resize(720, 460);
  // reload throws, after leaving DEMO selected and shown, when the alias file cannot be read. It
  // runs under GuardEvent, as the buttons' commands run under Guarded.
  GuardEvent([&] { reload(QString()); });
}

TAliasManager::~TAliasManager() = default;

void TAliasManager::buildControls() {
  ListAliases = new QListWidget(this);
  ListAliases->setObjectName(QStringLiteral("ListAliases"));
  ListAliases->setAccessibleName(QStringLiteral("Aliases"));
  ListAliases->setMinimumWidth(180);

  EditName = new QLineEdit(this);
  EditName->setObjectName(QStringLiteral("EditName"));
  ComboType = new QComboBox(this);
  ComboType->setObjectName(QStringLiteral("ComboType"));
  for (const QString& name : DriverNames()) {
    ComboType->addItem(name);
    // Each type's meaning is its tooltip in the drop-down. FindDriver's result is dereferenced, so
    // every name DriverNames gives must be one FindDriver finds.
    ComboType->setItemData(ComboType->count() - 1, DriverMeaning(*FindDriver(name)),
                           Qt::ToolTipRole);
  }
  LabelType = new QLabel(this);
  LabelType->setObjectName(QStringLiteral("LabelType"));
  LabelType->setTextFormat(Qt::PlainText);
  LabelType->setEnabled(false);  // drawn dimmed, as the parameters' notes
  LabelProblem = new QLabel(this);
  LabelProblem->setObjectName(QStringLiteral("LabelProblem"));
  LabelProblem->setWordWrap(true);
  LabelProblem->setTextFormat(Qt::PlainText);
  paramsBox_ = new QWidget(this);
  params_ = new QFormLayout(paramsBox_);
  params_->setContentsMargins(0, 0, 0, 0);

  auto* typeCell = new QVBoxLayout;
  typeCell->setSpacing(1);
  typeCell->addWidget(ComboType);
  typeCell->addWidget(LabelType);
  auto* form = new QFormLayout;
  // Alt+N is New's.
  form->addRow(QStringLiteral("Na&me"), EditName);
  form->addRow(QStringLiteral("&Type"), typeCell);
  // The field of this row is a layout, not a widget, so it has no buddy of its own. Pointing the
  // label at the combo lets Alt+T reach the type.
  if (auto* label = qobject_cast<QLabel*>(form->labelForField(typeCell)))
    label->setBuddy(ComboType);

  auto* right = new QVBoxLayout;
  right->addLayout(form);
  right->addWidget(paramsBox_);
  right->addWidget(LabelProblem);
  right->addStretch(1);

  auto* top = new QHBoxLayout;
  top->addWidget(ListAliases);
  top->addLayout(right, 1);

  LabelFile = new QLabel(this);
  LabelFile->setObjectName(QStringLiteral("LabelFile"));
  LabelFile->setTextFormat(Qt::PlainText);
  LabelFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
  LabelFile->setText(
      QStringLiteral("Alias file: %1").arg(QDir::toNativeSeparators(AliasFilePath())));

  ButtonNew = Button("ButtonNew", QStringLiteral("&New"), this);
  ButtonSave = Button("ButtonSave", QStringLiteral("&Save"), this);
  ButtonRename = Button("ButtonRename", QStringLiteral("&Rename..."), this);
  ButtonDelete = Button("ButtonDelete", QStringLiteral("&Delete"), this);
  ButtonTest = Button("ButtonTest", QStringLiteral("Test &connection"), this);
  ButtonClose = Button("ButtonClose", QStringLiteral("Close"), this);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {ButtonNew, ButtonSave, ButtonRename, ButtonDelete, ButtonTest})
    buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(ButtonClose);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(LabelFile);
  layout->addLayout(buttons);

  // Each command runs under Guarded, so an exception a command throws goes there and not out of
  // the slot; TestConnection and apply both throw.
  const auto on = [this](QPushButton* b, void (TAliasManager::*command)()) {
    connect(b, &QPushButton::clicked, this, Guarded([this, command] { (this->*command)(); }));
  };
  on(ButtonNew, &TAliasManager::NewAlias);
  on(ButtonSave, &TAliasManager::SaveAlias);
  on(ButtonRename, &TAliasManager::RenameAlias);
  on(ButtonDelete, &TAliasManager::DeleteAlias);
  on(ButtonTest, &TAliasManager::TestConnection);
  connect(ButtonClose, &QPushButton::clicked, this, Guarded([this] { accept(); }));
  connect(ListAliases, &QListWidget::currentRowChanged, this, Guarded([this](int row) {
            // With nothing to lose, the form simply follows the list, and moving the list ends any
            // new alias being added.
            if (!HasUnsavedChanges()) {
              adding_ = false;
              showSelected();
              return;
            }
            // Asked once the list has handled the click or key that moved
            // it: asked in the middle of a click, the list would select the
            // row clicked after the answer, whatever the answer was.
            chosenRow_ = row;
            // Several moves before the timer fires give one question. chosenRow_ is overwritten
            // each time, so the question is about the last row reached.
            if (!chooseQueued_) {
              chooseQueued_ = true;
              QTimer::singleShot(0, this, Guarded([this] {
                                   chooseQueued_ = false;
                                   chooseRow(chosenRow_);
                                 }));
            }
          }));
  // activated comes only from the person's choice, not from showSelected's setCurrentText. The
  // values typed carry over to the parameters of the new type that have the same names.
  connect(ComboType, &QComboBox::activated, this,
          Guarded([this] { showParams(ComboType->currentText(), typedParams(), false); }));
}

void TAliasManager::reload(const QString& select) {
  editor_.reset();
  // Cleared before the read so a failed read leaves no editor. updateButtons then disables New,
  // Save, Rename and Delete.
  sections_.clear();
  // Rebuilding the list would emit currentRowChanged, which would ask about unsaved changes
  // against a list half made. The blocker holds to the end, showSelected included.
  QSignalBlocker blocker(ListAliases);
  ListAliases->clear();
  auto* demo = new QListWidgetItem(kDemo + QStringLiteral("  (built in)"), ListAliases);
  demo->setData(Qt::UserRole, kDemoRow);
  // Row 0 is DEMO, so section i sits at row i + 1. For example, select "B" naming sections_[1]
  // gives row 2. With select empty, as Delete passes, or not found, DEMO is selected.
  int selectRow = 0;
  try {
    editor_ = std::make_unique<TAliasFileEditor>(AliasFilePath());
    sections_ = editor_->Sections();
  } catch (...) {
    ListAliases->setCurrentRow(0);
    showSelected();
    throw;
  }
  for (int i = 0; i < sections_.size(); ++i) {
    const TAliasSection& s = sections_[i];
    auto* item = new QListWidgetItem(
        s.problem.isEmpty() ? s.name : s.name + QStringLiteral("  (not usable)"), ListAliases);
    item->setData(Qt::UserRole, i);
    item->setToolTip(s.problem);
    // With two sections of the same name, the loop goes on and the later one is selected.
    if (!select.isEmpty() && s.name == select) selectRow = i + 1;
  }
  ListAliases->setCurrentRow(selectRow);
  adding_ = false;
  showSelected();
}

std::optional<int> TAliasManager::selectedSection() const {
  // While a new alias is being added, the form speaks of no section, whatever item the list still
  // has current.
  if (adding_) return std::nullopt;
  const QListWidgetItem* item = ListAliases->currentItem();
  if (!item) return std::nullopt;
  // The item's data, not its row, indexes sections_. DEMO's -1 fails the range check below.
  const int row = item->data(Qt::UserRole).toInt();
  if (row < 0 || row >= sections_.size()) return std::nullopt;
  return row;
}

bool TAliasManager::demoSelected() const {
  const QListWidgetItem* item = ListAliases->currentItem();
  return !adding_ && item && item->data(Qt::UserRole).toInt() == kDemoRow;
}

void TAliasManager::showSelected() {
  // The name can be typed only for a new alias; an existing alias changes its name through Rename.
  EditName->setReadOnly(!adding_);
  EditName->setPlaceholderText(adding_ ? QStringLiteral("The name the Database box will list")
                                       : QString());
  if (adding_) {
    EditName->clear();
    LabelProblem->setText(
        QStringLiteral("A new alias: give it a name, a type and its parameters, then Save."));
    showParams(ComboType->currentText(), {}, false);
  } else if (demoSelected()) {
    EditName->setText(kDemo);
    ComboType->setCurrentText(Session().GetAliasDriverName(kDemo));
    TParams demo;
    Session().GetAliasParams(kDemo, demo);
    LabelProblem->setText(
        QStringLiteral("DEMO is the built-in demo database: it can be tried, not changed."));
    showParams(ComboType->currentText(), demo, true);
  } else if (const std::optional<int> s = selectedSection()) {
    const TAliasSection& section = sections_[*s];
    EditName->setText(section.name);
    // A section whose driver is not found leaves the combo on the type shown before, and its
    // values go into that type's fields.
    if (const TDriverInfo* driver = FindDriver(section.driver))
      ComboType->setCurrentText(driver->name);
    LabelProblem->setText(section.problem);
    showParams(ComboType->currentText(), section.params, false);
  } else {
    EditName->clear();
    LabelProblem->clear();
    // No row at all: empty fields, read-only.
    showParams(ComboType->currentText(), {}, true);
  }
  EditName->setToolTip(selectedSection() ? QStringLiteral("Rename... changes the name")
                                         : QString());
  // The baseline for HasUnsavedChanges is taken after the fields are filled, so typedParams reads
  // back exactly what was shown and an untouched form compares equal.
  shownRow_ = adding_ ? -1 : ListAliases->currentRow();
  shownDriver_ = ComboType->currentText();
  shownParams_ = typedParams();
  updateButtons();
}

bool TAliasManager::HasUnsavedChanges() const {
  // While adding, a name or any parameter counts as a change; choosing another type alone does
  // not.
  if (adding_) return !EditName->text().trimmed().isEmpty() || !typedParams().isEmpty();
  // The row the form shows: the list may already be on another.
  const QListWidgetItem* shown = ListAliases->item(shownRow_);
  // shownRow_ of -1 finds no item and is taken as DEMO: nothing to save.
  const int section = shown ? shown->data(Qt::UserRole).toInt() : kDemoRow;
  if (section < 0 || section >= sections_.size()) return false;  // DEMO, or nothing chosen
  // The name is not compared: outside adding it is read-only.
  return ComboType->currentText() != shownDriver_ || typedParams() != shownParams_;
}

void TAliasManager::showParams(const QString& driverName, const TParams& values, bool readOnly) {
  while (params_->rowCount() > 0) params_->removeRow(0);
  paramFields_.clear();
  const TDriverInfo* driver = FindDriver(driverName);
  LabelType->setText(driver ? DriverMeaning(*driver) : QString());
  ComboType->setAccessibleDescription(LabelType->text());
  if (!driver) {
    orderTabs();
    return;
  }
  for (const TAliasParam& p : AliasParamsOf(*driver)) {
    auto* cell = new QWidget(paramsBox_);
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    auto* field = new QLineEdit(values.value(p.name), cell);
    field->setObjectName(p.name);
    field->setProperty(kParamProperty, p.name);
    field->setReadOnly(readOnly);
    field->setAccessibleName(p.name);
    QString meaning = p.meaning;
    // A required parameter's note says so. For example, "Host name" becomes "Host name
    // (required)", and an empty meaning becomes "Required".
    if (p.required)
      meaning =
          meaning.isEmpty() ? QStringLiteral("Required") : meaning + QStringLiteral(" (required)");
    field->setToolTip(meaning);
    column->addWidget(field);
    auto* note = new QLabel(meaning, cell);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setEnabled(false);  // drawn dimmed, under its field
    column->addWidget(note);
    params_->addRow(p.name, cell);
    paramFields_ << field;
  }
  // The password row is a label, not a field, so typedParams never holds a password.
  // TestConnection takes one from the file's section instead.
  if (driver->sqlBased)
    params_->addRow(
        QStringLiteral("PASSWORD"),
        new QLabel(QStringLiteral("Not kept here: asked for when connecting"), paramsBox_));
  // The type can be changed only where the fields can: not for DEMO, nor with nothing selected.
  ComboType->setEnabled(!readOnly);
  orderTabs();
}

void TAliasManager::orderTabs() {
  // The fields come and go with the type, after the buttons were made:
  // left alone, Tab would reach them only after Close.
  QList<QWidget*> order{ListAliases, EditName, ComboType};
  for (QLineEdit* field : paramFields_) order << field;
  order << ButtonNew << ButtonSave << ButtonRename << ButtonDelete << ButtonTest << ButtonClose;
  // Each pair links one widget to the next, giving one chain from the list to Close.
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

QLineEdit* TAliasManager::ParamField(const QString& name) const {
  // Linear search over the current driver's fields; a name that driver lacks gives nullptr.
  for (QLineEdit* field : paramFields_)
    if (field->property(kParamProperty).toString() == name) return field;
  return nullptr;
}

TParams TAliasManager::typedParams() const {
  TParams params;
  for (const QLineEdit* field : paramFields_)
    if (!field->text().trimmed().isEmpty())
      params.setValue(field->property(kParamProperty).toString(), field->text().trimmed());
  return params;
}

void TAliasManager::updateButtons() {
  // editor_ is null only after reload failed to read the file.
  const bool fileUsable = editor_ != nullptr;
  const bool section = selectedSection().has_value();
  ButtonNew->setEnabled(fileUsable);
  ButtonSave->setEnabled(fileUsable && (adding_ || section));
  ButtonRename->setEnabled(fileUsable && section);
  ButtonDelete->setEnabled(fileUsable && section);
  // Testing needs no editor: DEMO and the values typed are tried without writing the file.
  ButtonTest->setEnabled(adding_ || section || demoSelected());
}

}  // namespace strandix
