// Opening a view: choose and show the tree, compose the SELECT, show it in
// the SQL preview when asked, run it under the wait cursor, then label and
// hide the fields by their column keys.
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QWidget>

#include "components/browse/TreeViewCheck.h"
#include "components/compose/NodeKeys.h"
#include "components/model/FieldTypes.h"
#include "components/model/StrandixError.h"
#include "components/structure/DBStruct.h"
#include "components/view/SqlPreview.h"
#include "components/view/View.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/MissingObjects.h"
#include "platform/seam/Dialogs.h"

namespace strandix {

namespace {
// Added to the server's words when a table or column the query names is gone.
const QString kStructureChanged = QStringLiteral(
    "The database changed since its structure was read: a table or column named here is gone. "
    "Use \"Read Structure\" in the Utilities menu to read it again.");
}  // namespace

void TView::PrepareTree() {
  ChooseTree();
  lists_.HiddenColumns.clear();
  lists_.ForeignKeyColumns.clear();
  BuildKeyFields();
  if (!options_.ShowTree) return;
  ApplyTreeWindowHints();
  ShowTreeWindow(true);
  okButton_->setVisible(options_.Selection);
}

void TView::ApplySelection() {
  okButton_->hide();
  // A tree window with no table in it has no selection to apply.
  if (tableName_.isEmpty() || treeControl_->topLevelItemCount() == 0) return;
  lists_.HiddenColumns.clear();
  Close();
  SkipTreeRebuild = true;
  Open();
}

QString TView::TableAlias() const {
  if (tableName_.isEmpty()) return QString();
  if (options_.Extended && dbStruct_) {
    const TDepTableNode* table = nullptr;
    try {
      table = Table();
    } catch (const EStrandixError&) {
      return tableName_;
    }
    if (table->Tree && table->Tree->name != table->Tree->InternalName) return table->Tree->name;
  }
  return tableName_;
}

void TView::SetTableAlias(const QString& value) {
  if (value.isEmpty() || tableName_.isEmpty() || !dbStruct_) return;
  TDepTableNode* table = nullptr;
  try {
    table = Table();
  } catch (const EStrandixError&) {
    return;
  }
  if (!table->Tree) Attach(table->Tree, BuildTableTree(table));
  table->Tree->name = value;
}

bool TView::ShowSQLQuery(QString& statement) { return strandix::ShowSQLQuery(this, statement); }

void TView::DoBeforeOpen() {
  // A refresh fires BeforeOpen and AfterOpen itself, once around its reopening.
  if (!Refreshing) TDBDataSet::DoBeforeOpen();
}

void TView::DoAfterOpen() {
  if (!Refreshing) TDBDataSet::DoAfterOpen();
}

void TView::OpenCursor() {
  TDBStruct& dbs = RequireDBStruct();
  if (!dbs.Connected()) dbs.SetConnected(true);
  if (tableName_.isEmpty())
    throw EDatabaseError(DisplayName() + QStringLiteral(": Missing TableName property"));
  if (!SkipTreeRebuild && !Refreshing && !GoingBack) PrepareTree();
  SkipTreeRebuild = false;

  const auto runCursor = [this] {
    TWaitCursor wait;
    try {
      TDBDataSet::OpenCursor();
    } catch (const EDBEngineError& e) {
      // A name typed into the preview is the person's own: the structure is not to blame.
      if (statementEdited_ || !NamesAMissingTableOrColumn(e.ServerText())) throw;
      throw EDBEngineError(e.Message() + LineBreak + kStructureChanged, e.ServerText());
    }
  };
  if (Refreshing) {
    if (GoingBack) {
      ChooseTree();
      RelinkColumnLabels();
      GoingBack = false;
      runCursor();
      RebuildNavigationEntries();
    } else {
      runCursor();
    }
  } else {
    ComposeSQL();
    runCursor();
    RebuildNavigationEntries();
  }
  LabelFields();
}

std::unique_ptr<TCursor> TView::CreateHandle() {
  if (lists_.QueryText.isEmpty()) return nullptr;
  const TPagedStatement paged = ComposedPagedStatement();
  const QString composed = ComposedStatementText(paged);
  QString statement = composed;
  if (options_.ShowSQL && !ShowSQLQuery(statement)) Abort();
  // Rows are fetched again by position only in the order composed: nothing
  // vouches for the order of a statement edited in the preview, so all its
  // rows are kept.
  if (paged.IsValid() && statement == composed) SetPagedStatement(paged);
  sentStatement_ = statement;
  sentBindings_ = lists_.QueryBindings;
  statementEdited_ = statement != composed;
  return Database()->OpenCursor(statement, sentBindings_,
                                QStringLiteral("Opening %1").arg(tableName_));
}

const TDepTableNode* TView::TableOfColumn(const QTreeWidgetItem* fieldItem) {
  const QTreeWidgetItem* folder = fieldItem ? fieldItem->parent() : nullptr;
  const QTreeWidgetItem* tableItem = folder ? folder->parent() : nullptr;
  const TTVNode* tableNode = tableItem ? TTreeViewCheck::NodeOf(tableItem) : nullptr;
  return tableNode ? tableNode->Table : nullptr;
}

namespace {

// The structure's type of a column: what the engine hands over says too
// little (a picture arrives as bytes, a memo as plain text).
quint8 StructureTypeOf(const TDBStruct& dbStruct, const TDepTableNode* table,
                       const QString& columnKey) {
  if (!table) return ftUnknown;
  return dbStruct.FindField(table, FieldOfColumn(columnKey))->FieldType;
}

}  // namespace

void TView::LabelFields() {
  // Labels and hidden columns go by position. A statement edited in the
  // preview may give other columns than the composition made: then no
  // position can be trusted, and the fields keep the engine's names, all
  // shown, rather than carry another column's label or hide the wrong one.
  const int count = FieldCount();
  fieldsLabelled_ = count == lists_.ColumnKeys.size() && count == lists_.ColumnLabels.size();
  if (!fieldsLabelled_) return;
  DisableControls();
  for (int i = 0; i < count; ++i) {
    TField* field = Fields(i);
    const TColumnLabel& label = lists_.ColumnLabels[i];
    field->SetDisplayLabel(options_.Extended || LabelsAsTitles ? label.text : lists_.ColumnKeys[i]);
    field->SetTag(QVariant::fromValue(label.item));
    const TDepTableNode* table = TableOfColumn(label.item);
    if (table)
      field->SetOrigin(table->TableName + QLatin1Char('.') + FieldOfColumn(lists_.ColumnKeys[i]));
    if (const quint8 type = StructureTypeOf(RequireDBStruct(), table, lists_.ColumnKeys[i]))
      field->SetDataType(type);
    if (lists_.HiddenColumns.contains(lists_.ColumnKeys[i])) field->SetVisible(false);
  }
  EnableControls();
}

}  // namespace strandix
