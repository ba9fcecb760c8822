// The view's popup menu and the step to a detail table: the fixed commands
// behind the menu's own items, one entry per detail table of the view's
// table and a submenu per checked master with that master's detail tables,
// and the navigation an entry starts. The way back is ViewHistory.cpp.
#include <QAction>
#include <QMenu>
#include <QTreeWidgetItemIterator>
#include <functional>

#include "components/browse/TreeViewCheck.h"
#include "components/compose/NodeKeys.h"
#include "components/editing/FieldLiterals.h"
#include "components/model/FieldTypes.h"
#include "components/model/StrandixError.h"
#include "components/model/TextHelpers.h"
#include "components/structure/DBStruct.h"
#include "components/view/Strandix.h"
#include "platform/data/Field.h"
#include "platform/seam/ShowException.h"
#include "platform/ui/qt/DBGrid.h"

namespace strandix {

namespace {

// Properties of a master's submenu: its node's key, which says the origin
// alias, and the master table the rows are read from.
const char* const kNavigationTag = "NavigationTag";
const char* const kOriginTable = "OriginTable";
// A null link value matches no master row: the step shows no rows rather
// than the detail rows that belong to no record.
const QString kNoRows = QStringLiteral("1=0");

QAction* AddItem(QMenu* menu, const QString& caption, const char* name, bool enabled) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(QLatin1String(name));
  item->setEnabled(enabled);
  return item;
}

QAction* AddSeparator(QMenu* menu, const char* name) {
  QAction* item = menu->addSeparator();
  item->setObjectName(QLatin1String(name));
  return item;
}

// Table names come from the catalogue: an "&" in one is shown, not taken
// for a mnemonic.
QString MenuText(const QString& text) {
  QString shown = text;
  return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

QAction* TStrandix::MenuItem(const char* name) const {
  if (!popupMenu_) return nullptr;
  for (QAction* a : popupMenu_->actions())
    if (a->objectName() == QLatin1String(name)) return a;
  return nullptr;
}

TDBGrid* TStrandix::PopupGrid() const { return qobject_cast<TDBGrid*>(popupGrid_.data()); }

void TStrandix::SetPopupMenu(QMenu* menu) {
  if (menu == popupMenu_) return;
  RemoveNavigationEntries();
  popupMenu_ = menu;
  if (!menu) return;
  foreignItemCount_ = quint8(menu->actions().size());
  if (foreignItemCount_ > 0) AddSeparator(menu, "MenuLigne0");
  QAction* insert = AddItem(menu, QStringLiteral("&Insert"), "MenuItemAdd", false);
  connect(insert, &QAction::triggered, this, Guarded([this] { InsertRecord(); }));
  QAction* remove = AddItem(menu, QStringLiteral("&Delete"), "MenuItemDelete", false);
  connect(remove, &QAction::triggered, this, Guarded([this] { DeleteRecord(); }));
  QAction* update = AddItem(menu, QStringLiteral("&Update"), "MenuItemUpdate", false);
  connect(update, &QAction::triggered, this, Guarded([this] { UpdateRecord(); }));
  // A table whose rows cannot be changed says why on its disabled commands.
  menu->setToolTipsVisible(true);
  QAction* count = AddItem(menu, QStringLiteral("&Count"), "MenuItemCount", true);
  connect(count, &QAction::triggered, this, Guarded([this] { CountGroupBy(); }));
  AddSeparator(menu, "MenuLigne1");
  QAction* previous = AddItem(menu, QStringLiteral("&Previous"), "MenuItemPrevious", false);
  connect(previous, &QAction::triggered, this, Guarded([this] { GoBack(); }));
  AddSeparator(menu, "MenuLigne2");
  connect(menu, &QMenu::aboutToShow, this, Guarded([this] { PopupOpened(); }));
  fixedItemCount_ = int(menu->actions().size());
}

void TStrandix::PopupOpened() {
  if (!popupMenu_) return;
  const bool rows = Active() && !IsEmpty();
  if (QAction* count = MenuItem("MenuItemCount")) count->setEnabled(rows);
  QString blocked;
  try {
    blocked = RecordCommandsBlocked();
  } catch (const EStrandixError& e) {
    blocked = e.Message();
  }
  const char* const commands[] = {"MenuItemAdd", "MenuItemDelete", "MenuItemUpdate"};
  for (const char* name : commands)
    if (QAction* item = MenuItem(name)) {
      const bool needsRow = qstrcmp(name, "MenuItemAdd") != 0;
      item->setEnabled(Active() && blocked.isEmpty() && (!needsRow || rows));
      item->setToolTip(blocked);
    }
  const QList<QAction*> items = popupMenu_->actions();
  for (int i = fixedItemCount_; i < items.size(); ++i) items[i]->setEnabled(rows);
  // The grid that showed the menu names itself; Previous puts its column back.
  QObject* component = popupMenu_->property(TDBGrid::kPopupComponent).value<QObject*>();
  if (auto* grid = qobject_cast<TDBGrid*>(component)) {
    popupGrid_ = grid;
    popupColumn_ = grid->Model()->columnCount() > 0 ? grid->SelectedIndex() : 1;
  }
}

void TStrandix::RemoveNavigationEntries() {
  menuSQLList_.clear();
  if (!popupMenu_) return;
  const QList<QAction*> items = popupMenu_->actions();
  for (int i = fixedItemCount_; i < items.size(); ++i) {
    popupMenu_->removeAction(items[i]);
    if (QMenu* sub = items[i]->menu()) sub->deleteLater();
    if (items[i]->parent() == popupMenu_) items[i]->deleteLater();
  }
}

void TStrandix::AddNavigationItems(QMenu* target, const QList<TMenuSQL>& entries) {
  for (const TMenuSQL& e : entries) {
    QAction* item = target->addAction(MenuText(e.Caption));
    item->setData(int(menuSQLList_.size()));
    item->setVisible(e.Visible);
    menuSQLList_.append(e);
    connect(item, &QAction::triggered, this, Guarded([this, item] { NavigateToDetail(item); }));
  }
}

void TStrandix::RebuildNavigationEntries() {
  if (!popupMenu_) return;
  RemoveNavigationEntries();
  // Without a table the entries would name records of a structure that
  // may be gone.
  if (TableName().isEmpty() || !DBStruct()) return;
  TNavigationSettings settings;
  settings.Dialect = DialectOf(*DBStruct());
  settings.Extended = Extended();
  settings.MaxPassInDepth = MaxPassInDepth();
  settings.ShowAllTables = DBStruct()->ShowAllTables();
  AddNavigationItems(popupMenu_, NavigationEntries(*DBStruct(), TableName(), settings));
  AddSeparator(popupMenu_, "MenuLigne2");

  TTreeViewCheck* tree = TreeControl();
  if (!tree || tree->topLevelItemCount() == 0) return;
  QTreeWidgetItem* root = tree->topLevelItem(0);
  // With Extended on, every master below the root in depth-first order;
  // else the root's direct masters.
  QList<QTreeWidgetItem*> items;
  const std::function<void(QTreeWidgetItem*)> collect = [&](QTreeWidgetItem* parent) {
    for (int i = 0; i < parent->childCount(); ++i) {
      items << parent->child(i);
      if (Extended()) collect(parent->child(i));
    }
  };
  collect(root);
  for (QTreeWidgetItem* item : items) {
    if (TTreeViewCheck::StateIndexOf(item) != nsMasterChecked) continue;
    const TTVNode* node = TTreeViewCheck::NodeOf(item);
    if (!node) continue;
    const QString master = node->Table         ? node->Table->TableName
                           : node->MasterTable ? node->MasterTable->TableName
                                               : QString();
    if (master.isEmpty()) continue;
    auto* sub = new QMenu(MenuText(Extended() ? node->name : node->InternalName), popupMenu_);
    sub->setProperty(kNavigationTag, node->InternalName);
    sub->setProperty(kOriginTable, master);
    popupMenu_->addMenu(sub)->setData(node->InternalName);
    AddNavigationItems(sub, NavigationEntries(*DBStruct(), master, settings));
  }
}

QString TStrandix::StepCaption(const QString& originAlias, bool fromMaster) const {
  QStringList parts;
  if (!fromMaster) {
    for (int i = 0; i < FieldCount(); ++i) {
      const TField* f = Fields(i);
      if (f->Visible() && IsNonBlobType(f->DataType()))
        parts << f->FieldName() + QLatin1Char('=') + f->AsString();
    }
    return parts.join(QStringLiteral(", "));
  }
  // The master's own fields, then those of the checked masters joined
  // below it; a column is found by its key, since a field name alone may
  // stand for a column of several tables.
  const auto addTable = [&](const QString& alias, const TDepTableNode* table, bool keysCount) {
    if (!table) return;
    for (const TDepFieldNode* f = table->Fields; f; f = f->Next) {
      const int pos = ColumnPosition(FieldKey(alias, f->FieldName));
      if (pos < 0 || !IsNonBlobType(f->FieldType)) continue;
      const TField* field = Fields(pos);
      if (field->Visible() || (keysCount && f->PrimaryKey && ShowPrimaryKeyFields()))
        parts << f->FieldName + QLatin1Char('=') + field->AsString();
    }
  };
  TTreeViewCheck* tree = TreeControl();
  QTreeWidgetItem* start = nullptr;
  if (tree && tree->topLevelItemCount() > 0)
    for (QTreeWidgetItemIterator it(tree->topLevelItem(0)); *it && !start; ++it) {
      const TTVNode* node = TTreeViewCheck::NodeOf(*it);
      if (*it != tree->topLevelItem(0) && node &&
          IsMasterState(TTreeViewCheck::StateIndexOf(*it)) &&
          TextBefore(node->InternalName, QStringLiteral(" : ")) == originAlias)
        start = *it;
    }
  if (!start) return parts.join(QStringLiteral(", "));
  addTable(originAlias, TTreeViewCheck::NodeOf(start)->Table, true);
  const std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i) {
      QTreeWidgetItem* child = item->child(i);
      if (TTreeViewCheck::StateIndexOf(child) != nsMasterChecked) continue;
      const TTVNode* node = TTreeViewCheck::NodeOf(child);
      if (node) addTable(AliasOfNode(node), node->Table, false);
      walk(child);
    }
  };
  walk(start);
  return parts.join(QStringLiteral(", "));
}

void TStrandix::NavigateToDetail(QAction* entry) {
  if (!entry || !Active() || IsEmpty()) return;
  bool known = false;
  const int index = entry->data().toInt(&known);
  if (!known || index < 0 || index >= menuSQLList_.size()) return;
  const TMenuSQL record = menuSQLList_[index];
  if (!FieldsLabelled())
    throw EStrandixError(
        QStringLiteral("The grid shows a statement edited in the SQL preview: its columns need not "
                       "be those of the tree, so the rows of %1 that belong to this row cannot be "
                       "found. Open the table again to navigate.")
            .arg(record.DetailTable));

  // Where the values come from: the view's table, or the master whose
  // submenu holds the entry.
  auto* menu = qobject_cast<QMenu*>(entry->parent());
  const bool fromMaster = menu && menu != popupMenu_;
  QString originTable = TableName();
  QString originAlias = TextBefore(ColumnKeys().value(0), QStringLiteral("."));
  if (fromMaster) {
    const QString key = TextBefore(menu->property(kNavigationTag).toString(), QStringLiteral(" ("));
    originAlias = TextBefore(key, QStringLiteral(" : "));
    originTable = menu->property(kOriginTable).toString();
  }

  // Every link value is read through the origin's alias: a field name
  // alone would pick the first column of that name, the root's.
  const TDialect dialect = DialectOf(*DBStruct());
  const QString prefix = record.WhereText.isEmpty() ? QStringLiteral("t1") : QStringLiteral("ti1");
  TNavigationOrigin origin;
  origin.Reference = record.FirstReference;
  QStringList conditions;
  QStringList originFields;
  bool nullLink = false;
  for (const TMasterLinkNode* l = record.FirstReference->Links; l; l = l->Next) {
    const QString key = FieldKey(originAlias, l->MastField);
    const int pos = ColumnPosition(key);
    if (pos < 0)
      throw EStrandixError(QStringLiteral("The column %1 of %2 is not in the view, so the rows of "
                                          "%3 that belong to this row cannot be found")
                               .arg(key, originTable, record.DetailTable));
    const TField* field = Fields(pos);
    origin.Origins.append({l->DepField, QString(), field->AsVariant(), field->DataType(), false});
    originFields << l->DepField;
    const QString literal = FieldToSQL(*field, dialect);
    if (literal == QLatin1String("null"))
      nullLink = true;
    else
      conditions << dialect.QuoteColumn(prefix, l->DepField) + QLatin1Char('=') + literal;
  }
  const QString caption = StepCaption(originAlias, fromMaster);

  history_.append(SnapshotState());
  historyCaptions_.append(caption);
  navigationOrigin_ = origin;
  TCompositionState& lists = Lists();
  lists.NavigationFrom = record.FromText;
  lists.NavigationWhere = record.WhereText;
  lists.NavigationPath = record.PathText;
  lists.OriginFilter = nullLink ? kNoRows : conditions.join(QStringLiteral(" and "));
  lists.NavigationSource = originTable;
  NavigationReference = record.FirstReference;
  NavigationOriginFields = originFields;
  try {
    Close();
    Navigating = true;
    SetTableName(record.DetailTable);
    if (Selection())
      PrepareTree();
    else
      Open();
  } catch (...) {
    Navigating = false;
    UndoStep();
    throw;
  }
  if (QAction* previous = MenuItem("MenuItemPrevious")) previous->setEnabled(true);
}

}  // namespace strandix
