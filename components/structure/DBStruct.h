// TDBStruct: the database connection that also keeps the database's
// structure model, reads it from the catalogue, caches it in the per-user
// store, keeps the options shared by all views and lists the tables.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "components/model/ComponentEvents.h"
#include "components/model/StructureRecords.h"
#include "components/model/ViewOptions.h"
#include "components/structure/StoredEntry.h"
#include "components/structure/TableIndex.h"
#include "platform/engine/Database.h"

namespace strandix {

class IStructureView;
class TRegistry;
class TFlatSubtree;

// Where the model in memory came from, for tools and measurements.
enum class TStructureSource { None, Cache, Database };

class TDBStruct : public TDatabase {
  Q_OBJECT
 public:
  explicit TDBStruct(QObject* owner = nullptr);
  ~TDBStruct() override;

  // ---- options ----
  const TViewOptions& Options() const { return options_; }
  bool Extended() const { return options_.Extended; }
  virtual void SetExtended(bool value);
  bool ShowAllTables() const { return options_.ShowAllTables; }
  virtual void SetShowAllTables(bool value);
  bool ShowForeignKeyFields() const { return options_.ShowForeignKeyFields; }
  virtual void SetShowForeignKeyFields(bool value);
  bool ShowHint() const { return options_.ShowHint; }
  virtual void SetShowHint(bool value);
  bool ShowPrimaryKeyFields() const { return options_.ShowPrimaryKeyFields; }
  virtual void SetShowPrimaryKeyFields(bool value);
  bool ShowSQL() const { return options_.ShowSQL; }
  virtual void SetShowSQL(bool value);
  bool OuterJoin() const { return options_.OuterJoin; }
  virtual void SetOuterJoin(bool value);
  bool PreFiltered() const { return options_.PreFiltered; }
  virtual void SetPreFiltered(bool value);
  bool Selection() const { return options_.Selection; }
  virtual void SetSelection(bool value);
  bool ShowTree() const { return options_.ShowTree; }
  void SetShowTree(bool value);
  bool TreeLocked() const { return options_.TreeLocked; }
  void SetTreeLocked(bool value);

  // ---- events (raised with the component as sender) ----
  TNotifyEvent OnChangeTableProp;  // published, never raised
  THideTableEvent OnHideTable;
  TShowTableEvent OnShowTable;
  TChangeTableNameEvent OnChangeTableName;
  TNotifyEvent OnSetExtended, OnSetOuterJoin, OnSetPrefiltered, OnSetShowAllTables,
      OnSetShowPrimary, OnSetShowForeign, OnSetSelection, OnSetShowSQL, OnSetShowTree,
      OnSetTreeLock;

  // ---- state ----
  quint8 Release() const { return 1; }
  quint8 SubRelease() const { return 43; }
  quint8 ServerVersion() const { return serverVersion_; }
  QString CacheKey() const { return cacheKey_; }
  // The alias's driver name, or once connected the dialect of the server
  // an ODBC connection reached.
  QString Dialect() const { return Connected() ? DialectName() : dialect_; }
  bool ConnectPending() const { return connectPending_; }
  TStructureSource LastLoadSource() const { return lastLoadSource_; }

  // The structure model. SetTables takes the list over and hands back the
  // one it held (released when the caller drops it); the next save writes
  // the new list whole.
  TDepTableNode* Tables() const { return tables_.get(); }
  TTableList SetTables(TTableList first);
  // Counts the replacements of the table list, so that a holder of a table
  // record can tell that its record may be gone.
  quint64 TablesGeneration() const { return tablesGeneration_; }

  // ---- views ----
  const QList<IStructureView*>& Views() const { return views_; }
  // Called by a view when its DBStruct is set to / leaves this component.
  void AddView(IStructureView* view);
  void RemoveView(IStructureView* view);

  // ---- connection ----
  void SetAliasName(const QString& alias) override;
  void SetDriverName(const QString& driver) override;
  void SetConnected(bool on) override;
  // Streaming stand-in: between BeginLoading and Loaded, connecting only
  // records ConnectPending.
  void BeginLoading() { loading_ = true; }
  bool IsLoading() const { return loading_; }
  virtual void Loaded();

  void ConnectStructure();
  // Reads the structure again from the database for the views, which it
  // closes first. The new structure replaces the old one only when the read
  // succeeded; a failed read leaves the structure and its cache entry as
  // they were.
  void RereadStructure();
  void GetTableList(QStringList& strings) const;
  QString DisplayToTableName(const QString& name) const;

  // ---- lookups ----
  // Names are found by their exact spelling first; case is folded only as
  // the engine folds it (no driver: the letters A to Z).
  TNameCase TableNameCase() const;
  TNameCase FieldNameCase() const;
  TDepTableNode* FindTable(const QString& tableName) const;
  TDepFieldNode* FindField(const QString& tableName, const QString& fieldName) const;
  TDepFieldNode* FindField(const TDepTableNode* table, const QString& fieldName) const;
  TDepTableNode* FindTableByTree(const TTVNode* node) const;
  QString TableNameOfTree(const TTVNode* node) const;
  // Tree control items carry their node as this data value; the widget side
  // reads the item's data and passes it here.
  static QVariant TreeItemData(TTVNode* node);
  static TTVNode* NodeOfTreeItem(const QVariant& itemData);
  static void FreeTree(TTVNode* node) { strandix::FreeTree(node); }
  void FreeTables();

  // The displayed name of a table and whether it is hidden.
  QString DisplayedTableName(const TDepTableNode* table) const;
  static bool IsHiddenTable(const TDepTableNode* table);

  // ---- reading from the database ----
  TTableList ReadStructure();
  void MarkLinkKeys();
  void CheckServerVersion();
  // Catalogue statements sent by the last read from the database.
  int LastCatalogueQueries() const { return lastCatalogueQueries_; }

  // ---- cache ----
  void LoadStructure();
  // Writes what changed since the entry was last read or written: nothing
  // after a load that changed nothing, the whole entry after a read from
  // the database. Never fails visibly; what the person must know of the
  // store is shown as a message.
  void SaveStructure();
  // Removes the current entry with all its subkeys.
  void DeleteCacheEntry();
  // The store path of the current entry: \SOFTWARE\Velmaron\Strandix\<key>.
  QString CacheEntryPath() const;

 protected:
  // The first line of the server's version banner as a number (MSSQL only).
  virtual int GetServerVersion();
  // Opens the connection when a read needs it (as a table object would).
  void EnsureOpen();

 private:
  void setOption(TViewOption option, bool value, const TNotifyEvent& event);
  void raise(const TNotifyEvent& event);
  void readFromDatabase();
  // The catalogue's structure as a new list; the current one is untouched.
  TTableList readCatalogue();
  bool loadFromEntry(const TFlatSubtree& entry, TStoredOptions& read);
  TStoredOptions currentOptions() const;
  void ShowStoreNotices();

  TViewOptions options_;
  QString cacheKey_;
  bool connectPending_ = false;
  quint8 serverVersion_ = 0;
  QString dialect_;
  TTableList tables_;
  quint64 tablesGeneration_ = 0;
  QList<IStructureView*> views_;

  bool loading_ = false;
  bool inSetAlias_ = false;
  TStructureSource lastLoadSource_ = TStructureSource::None;
  int lastCatalogueQueries_ = 0;
  mutable TTableIndex tableIndex_;
  TStoredEntry stored_;  // what the store holds of the current entry
};

}  // namespace strandix
