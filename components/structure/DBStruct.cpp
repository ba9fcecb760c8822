// TDBStruct: construction, options and their pass-on to the views, the
// connection hooks and the table list.
#include "components/structure/DBStruct.h"

#include <utility>

#include "components/structure/CacheKey.h"
#include "components/structure/IStructureView.h"
#include "platform/engine/Session.h"

namespace strandix {

TDBStruct::TDBStruct(QObject* owner) : TDatabase(owner) {}

TDBStruct::~TDBStruct() {
  SaveStructure();  // never fails visibly
  FreeTables();
  const QList<IStructureView*> views = views_;
  views_.clear();
  for (IStructureView* v : views) v->SetDBStruct(nullptr);
}

void TDBStruct::raise(const TNotifyEvent& event) {
  if (event) event(this);
}

void TDBStruct::setOption(TViewOption option, bool value, const TNotifyEvent& event) {
  if (options_.*option == value) return;
  options_.*option = value;
  // A view may leave the list while it is told (it detaches itself).
  const QList<IStructureView*> views = views_;
  for (IStructureView* v : views) v->SetOption(option, value);
  raise(event);
}

void TDBStruct::SetExtended(bool value) {
  setOption(&TViewOptions::Extended, value, OnSetExtended);
}

void TDBStruct::SetShowAllTables(bool value) {
  if (options_.ShowAllTables != value) {
    options_.ShowAllTables = value;
    const QList<IStructureView*> views = views_;
    for (IStructureView* v : views)
      if (!v->TableName().isEmpty()) v->RebuildNavigationEntries();
  }
  raise(OnSetShowAllTables);  // raised also for an unchanged value
}

void TDBStruct::SetShowForeignKeyFields(bool value) {
  setOption(&TViewOptions::ShowForeignKeyFields, value, OnSetShowForeign);
}

void TDBStruct::SetShowHint(bool value) {
  setOption(&TViewOptions::ShowHint, value, TNotifyEvent());
}

void TDBStruct::SetShowPrimaryKeyFields(bool value) {
  setOption(&TViewOptions::ShowPrimaryKeyFields, value, OnSetShowPrimary);
}

void TDBStruct::SetShowSQL(bool value) { setOption(&TViewOptions::ShowSQL, value, OnSetShowSQL); }

void TDBStruct::SetOuterJoin(bool value) {
  setOption(&TViewOptions::OuterJoin, value, OnSetOuterJoin);
}

void TDBStruct::SetPreFiltered(bool value) {
  setOption(&TViewOptions::PreFiltered, value, OnSetPrefiltered);
}

void TDBStruct::SetSelection(bool value) {
  setOption(&TViewOptions::Selection, value, OnSetSelection);
}

void TDBStruct::SetShowTree(bool value) {
  setOption(&TViewOptions::ShowTree, value, OnSetShowTree);
}

void TDBStruct::SetTreeLocked(bool value) {
  setOption(&TViewOptions::TreeLocked, value, OnSetTreeLock);
}

TTableList TDBStruct::SetTables(TTableList first) {
  TTableList previous = std::exchange(tables_, std::move(first));
  ++tablesGeneration_;
  tableIndex_.invalidate();
  stored_ = TStoredEntry();  // another list: what the store holds is not known for it
  return previous;
}

void TDBStruct::FreeTables() { SetTables(nullptr); }

void TDBStruct::AddView(IStructureView* view) {
  if (view && !views_.contains(view)) views_.append(view);
}

void TDBStruct::RemoveView(IStructureView* view) { views_.removeAll(view); }

void TDBStruct::SetAliasName(const QString& alias) {
  inSetAlias_ = true;
  try {
    TDatabase::SetAliasName(alias);
  } catch (...) {
    inSetAlias_ = false;
    throw;
  }
  inSetAlias_ = false;
  if (!alias.isEmpty()) {
    dialect_ = Session().GetAliasDriverName(alias);
    Params().clear();
    Session().GetAliasParams(alias, Params());
  }
}

void TDBStruct::SetDriverName(const QString& driver) {
  TDatabase::SetDriverName(driver);
  if (inSetAlias_) return;  // the alias sets the dialect itself
  dialect_ = driver;
  if (!Params().isEmpty()) ConnectStructure();
}

void TDBStruct::SetConnected(bool on) {
  if (on && loading_) {
    connectPending_ = true;
    return;
  }
  if (!on) {
    // The views' rows come through this connection: they close before it
    // goes, so that no query outlives it.
    const QList<IStructureView*> views = views_;
    for (IStructureView* v : views) {
      v->CloseView();
      v->ClearTreeItems();
    }
    TDatabase::SetConnected(false);
    return;
  }
  TDatabase::SetConnected(true);
  if (Connected())
    ConnectStructure();
  else
    connectPending_ = true;
}

void TDBStruct::Loaded() {
  loading_ = false;
  const bool pending = connectPending_;
  connectPending_ = false;
  if (pending) ConnectStructure();
  const QList<IStructureView*> views = views_;
  for (IStructureView* v : views) v->SetOption(&TViewOptions::Extended, options_.Extended);
  if (pending && !Connected()) TDatabase::SetConnected(true);
}

void TDBStruct::EnsureOpen() {
  if (!Connected()) TDatabase::SetConnected(true);
}

void TDBStruct::ConnectStructure() {
  if (dialect_.isEmpty()) return;
  // The cache is the alias's: keyed by its driver's name, whatever server
  // an ODBC connection reached.
  const QString key = MakeCacheKey(DriverName(), Params());
  if (key != cacheKey_) {
    if (!cacheKey_.isEmpty()) SaveStructure();
    cacheKey_ = key;
  }
  LoadStructure();
}

void TDBStruct::RereadStructure() {
  // The views let go of the trees of the structure about to be replaced.
  const QList<IStructureView*> views = views_;
  for (IStructureView* v : views) {
    v->CloseView();
    v->ClearHistory();
    v->ClearTreeItems();
    v->SetTableName(QString());
  }
  const TStructureSource source = lastLoadSource_;
  const TStoredEntry stored = stored_;
  TTableList old = SetTables(readCatalogue());
  try {
    MarkLinkKeys();
  } catch (...) {
    SetTables(std::move(old));  // the fresh list goes with the handle it returns
    stored_ = stored;
    lastLoadSource_ = source;
    throw;
  }
  old.reset();
  // The entry describes a structure that is gone; the next save writes the
  // new one whole.
  DeleteCacheEntry();
}

TStoredOptions TDBStruct::currentOptions() const {
  return {options_.ShowPrimaryKeyFields,
          options_.ShowForeignKeyFields,
          options_.PreFiltered,
          options_.Selection,
          options_.ShowTree,
          options_.TreeLocked,
          options_.ShowSQL,
          options_.OuterJoin,
          options_.Extended};
}

bool TDBStruct::IsHiddenTable(const TDepTableNode* table) {
  return table->Tree && table->Tree->StateIndex != nsTableShown;
}

QString TDBStruct::DisplayedTableName(const TDepTableNode* table) const {
  if (options_.Extended && table->Tree && table->Tree->name != table->Tree->InternalName)
    return table->Tree->name;
  return table->TableName;
}

void TDBStruct::GetTableList(QStringList& strings) const {
  strings.clear();
  for (const TDepTableNode* t = Tables(); t; t = t->Next) {
    if (!t->Tree)
      strings.append(t->TableName);
    else if (t->Tree->StateIndex == nsTableShown || options_.ShowAllTables)
      strings.append(DisplayedTableName(t));
  }
}

QString TDBStruct::DisplayToTableName(const QString& name) const {
  for (const TDepTableNode* t = Tables(); t; t = t->Next)
    if (t->Tree && t->Tree->name == name) return t->TableName;
  return name;
}

}  // namespace strandix
