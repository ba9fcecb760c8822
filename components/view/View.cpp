#include "components/view/View.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "components/browse/TreeViewCheck.h"
#include "components/compose/SelectComposition.h"
#include "components/model/StrandixError.h"
#include "components/structure/DBStruct.h"
#include "platform/seam/Dialogs.h"

namespace strandix {

namespace {
TView::TPrefilterHook& PrefilterHook() {
  static TView::TPrefilterHook hook;
  return hook;
}
}  // namespace

TView::TView(QObject* owner) : TDBDataSet(owner) {
  lists_.SortList.OnChange = [this] {
    if (dbStruct_) SortListChanged(lists_.SortList, [this] { return Table(); });
  };
  CreateControls();
  SetSelection(false);
}

TView::~TView() {
  if (dbStruct_) dbStruct_->RemoveView(this);
  PresetTree.reset();
  delete treeWindow_;
}

void TView::CreateControls() {
  treeWindow_ = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
  treeWindow_->resize(250, 200);
  auto* layout = new QVBoxLayout(treeWindow_);
  layout->setContentsMargins(0, 0, 0, 0);
  treeControl_ = new TTreeViewCheck(treeWindow_);
  layout->addWidget(treeControl_);
  noteLabel_ = new QLabel(treeWindow_);
  noteLabel_->setWordWrap(true);
  noteLabel_->hide();
  layout->addWidget(noteLabel_);
  auto* panel = new QWidget(treeWindow_);
  auto* buttons = new QHBoxLayout(panel);
  okButton_ = new QPushButton(QStringLiteral("OK"), panel);
  downButton_ = new QPushButton(QStringLiteral("v"), panel);
  downButton_->setToolTip(QStringLiteral("Move current node down"));
  downButton_->setFixedWidth(25);
  upButton_ = new QPushButton(QStringLiteral("^"), panel);
  upButton_->setToolTip(QStringLiteral("Move current node up"));
  upButton_->setFixedWidth(25);
  buttons->addWidget(okButton_);
  buttons->addWidget(downButton_);
  buttons->addWidget(upButton_);
  buttons->addStretch();
  layout->addWidget(panel);

  QObject::connect(downButton_, &QPushButton::clicked, this, [this] { MoveCurrentNodeDown(); });
  QObject::connect(upButton_, &QPushButton::clicked, this, [this] { MoveCurrentNodeUp(); });
  QObject::connect(treeControl_, &QTreeWidget::currentItemChanged, this,
                   [this] { UpdateMoveButtons(); });
  treeControl_->OwnerTreeLocked = [this] { return treeLocked_; };
  treeControl_->OnEditing = [this](QObject*, QTreeWidgetItem*, bool& allow) {
    allow = !treeLocked_;
  };
  treeControl_->OnEdited = [this](QObject*, QTreeWidgetItem* item, QString& text) {
    TreeLabelEdited(item, text);
  };
  treeControl_->OnLabelClick = [this](QObject*) { TreeLabelClicked(); };
  treeControl_->OnStateChange = [this](QTreeWidgetItem* item) { TreeStateChanged(item); };
  SetUpTreeWindow();
  UpdateMoveButtons();
}

void TView::TreeStateChanged(QTreeWidgetItem* item) {
  // The tree outlives the control's items: checks and hidden fields are
  // kept in the node records.
  const int state = TTreeViewCheck::StateIndexOf(item);
  if (TTVNode* node = TTreeViewCheck::NodeOf(item)) node->StateIndex = qint8(state);
  // A changed choice of master tables is applied with the OK button; the
  // query stays as it is until then.
  if (state == nsMasterChecked || state == nsMasterUnchecked) okButton_->show();
}

TDBStruct& TView::RequireDBStruct() const {
  if (!dbStruct_)
    throw EStrandixError(QStringLiteral("The Strandix ") + objectName() +
                         QStringLiteral(" is not connected to a DBStruct"));
  return *dbStruct_;
}

void TView::SetDBStruct(TDBStruct* value) {
  if (value == dbStruct_) return;
  if (dbStruct_) dbStruct_->RemoveView(this);
  table_ = nullptr;
  if (value) {
    SetDatabase(value);
    value->AddView(this);
  } else {
    SetDatabase(nullptr);
  }
  dbStruct_ = value;
}

void TView::SetTableName(const QString& value) {
  CheckInactive();
  tableName_ = value;
  table_ = nullptr;
  Raise(OnChangeTableName);
}

TDepTableNode* TView::Table() const {
  TDBStruct& dbs = RequireDBStruct();
  if (!table_ || tableGeneration_ != dbs.TablesGeneration()) {
    table_ = dbs.FindTable(tableName_);
    tableGeneration_ = dbs.TablesGeneration();
  }
  return table_;
}

void TView::SetExtended(bool value) {
  if (value == extended_) return;
  extended_ = value;
  if (Active()) RebuildNavigationEntries();
  Raise(OnSetExtended);
}

void TView::SetOuterJoin(bool value) {
  if (value == outerJoin_) return;
  if (value && dbStruct_ && dbStruct_->Dialect() == QLatin1String("MSSQL") &&
      dbStruct_->ServerVersion() < 65) {
    Dialogs().showMessage(QStringLiteral(
        "Outer joins are not supported with MS SQL Server prior to version 6.5, inner joins "
        "will be used instead."));
    outerJoin_ = false;
  } else {
    outerJoin_ = value;
  }
  if (!tableName_.isEmpty() && Active()) {
    Close();
    Open();
  }
  // Also after a refusal: the main window carries the value back.
  Raise(OnSetOuterJoin);
}

void TView::SetPreFiltered(bool value) {
  if (value == preFiltered_) return;
  preFiltered_ = value;
  Raise(OnSetPrefiltered);
}

void TView::SetSelection(bool value) {
  selection_ = value;
  if (value && !showTree_) SetShowTree(true);
  okButton_->setVisible(value);
  Raise(OnSetSelection);
}

void TView::SetShowForeignKeyFields(bool value) {
  if (value == showForeignKeyFields_) return;
  showForeignKeyFields_ = value;
  Raise(OnSetShowForeign);
}

void TView::SetShowPrimaryKeyFields(bool value) {
  if (value == showPrimaryKeyFields_) return;
  showPrimaryKeyFields_ = value;
  Raise(OnSetShowPrimary);
}

void TView::SetShowHint(bool value) {
  showHint_ = value;
  ApplyTreeWindowHints();
}

void TView::SetShowSQL(bool value) {
  if (value == showSQL_) return;
  showSQL_ = value;
  Raise(OnSetShowSQL);
}

void TView::SetShowTree(bool value) {
  if (value == showTree_) return;
  showTree_ = value;
  if (value) {
    if (!selection_) SetSelection(savedSelection_);
  } else {
    savedSelection_ = selection_;
    SetSelection(false);
  }
  if (treeControl_->topLevelItemCount() > 0) ExpandTableNodes(treeControl_->topLevelItem(0));
  treeWindow_->setVisible(value);
  Raise(OnSetShowTree);
}

void TView::SetTreeLocked(bool value) {
  if (value == treeLocked_) return;
  treeLocked_ = value;
  UpdateMoveButtons();
  Raise(OnSetTreeLock);
}

TComposeOptions TView::ComposeOptions() const {
  TComposeOptions o;
  o.OuterJoin = outerJoin_;
  o.PreFiltered = preFiltered_;
  o.ShowPrimaryKeyFields = showPrimaryKeyFields_;
  o.ShowForeignKeyFields = showForeignKeyFields_;
  return o;
}

TComposeSettings TView::ComposeSettings() const {
  return ComposeSettingsOf(RequireDBStruct(), *Table(), ComposeOptions());
}

void TView::SetPrefilterHook(TPrefilterHook hook) { PrefilterHook() = std::move(hook); }

QString TView::ShowPrefilterDialog() {
  if (Refreshing || !PrefilterHook()) return QString();
  return PrefilterHook()(*this);
}

void TView::ComposeSQL() {
  TComposeOptions options = ComposeOptions();
  options.Prefilter = [this] { return ShowPrefilterDialog(); };
  ComposeViewSQL(RequireDBStruct(), *Table(), options, ControlTree(), lists_);
}

void TView::BuildKeyFields() {
  const TComposeSettings settings = ComposeSettings();
  TSelectComposer(lists_, settings, RequireDBStruct()).BuildKeyFields();
}

void TView::BuildDefaultOrder() {
  const TComposeSettings settings = ComposeSettings();
  TSelectComposer(lists_, settings, RequireDBStruct()).BuildDefaultOrder(ControlTree());
}

void TView::BuildOrderBy() {
  const TComposeSettings settings = ComposeSettings();
  TSelectComposer(lists_, settings, RequireDBStruct()).BuildOrderBy();
}

}  // namespace strandix
