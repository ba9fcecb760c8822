// Shared pieces of the structure tests: a private store and alias file per
// test, a recording dialog seam, a recording view, the fixture schema and a
// full text dump of a model for comparisons.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <utility>

#include "components/model/StructureRecords.h"
#include "components/structure/DBStruct.h"
#include "components/structure/IStructureView.h"
#include "platform/seam/Dialogs.h"
#include "tests/common/QStringPrinting.h"

namespace strandix::testing {

// Points STRANDIX_REGISTRY and STRANDIX_ALIASES at files of a fresh folder
// for the lifetime of the object.
class TPrivateFiles {
 public:
  TPrivateFiles();
  ~TPrivateFiles();
  QString dir() const { return dir_.path(); }
  QString registryPath() const { return dir_.filePath("registry.sqlite"); }
  QString aliasPath() const { return dir_.filePath("aliases.conf"); }
  // Appends an alias section (mode 0600, so a PASSWORD is accepted).
  void addAlias(const QString& name, const QString& type, const QStringList& params);

 private:
  QTemporaryDir dir_;
  QByteArray oldRegistry_, oldAliases_;
};

// The dialog seam answering as a person would, and recording what it showed.
class TRecordingDialogs : public IDialogs, public IProgress {
 public:
  TRecordingDialogs();
  ~TRecordingDialogs() override;
  void showMessage(const QString& text) override { messages.append(text); }
  int messageDlg(const QString&, TMsgDlgType, unsigned) override { return mrOk; }
  bool inputQuery(const QString&, const QString&, QString&) override { return false; }
  bool login(const QString&, QString&, QString&) override { return false; }
  int showModal(QObject*) override { return mrCancel; }
  bool saveFileName(const QString&, const QString&, QString&) override { return false; }
  IProgress* showProgress(const QString& caption, const QString& label, int maximum) override;
  void setPosition(int position) override { positions.append(position); }

  QStringList messages;
  QStringList progressWindows;  // "caption|label|maximum"
  QList<int> positions;
  int progressOpen = 0;  // windows shown and not yet released

 private:
  IDialogs* previous_;
};

// A view that records every call the structure component makes on it.
class TRecordingView : public IStructureView {
 public:
  explicit TRecordingView(QString tableName = QString()) : table_(std::move(tableName)) {}
  // A view leaves its component's list when it goes away.
  ~TRecordingView() override {
    if (dbStruct_) dbStruct_->RemoveView(this);
  }
  // Recorded under the name of the setter it stands for ("SetShowTree(1)").
  void SetOption(TViewOption option, bool v) override {
    static const std::pair<TViewOption, const char*> kNames[] = {
        {&TViewOptions::Extended, "Extended"},
        {&TViewOptions::ShowTree, "ShowTree"},
        {&TViewOptions::TreeLocked, "TreeLocked"},
        {&TViewOptions::OuterJoin, "OuterJoin"},
        {&TViewOptions::PreFiltered, "PreFiltered"},
        {&TViewOptions::Selection, "Selection"},
        {&TViewOptions::ShowForeignKeyFields, "ShowForeignKeyFields"},
        {&TViewOptions::ShowPrimaryKeyFields, "ShowPrimaryKeyFields"},
        {&TViewOptions::ShowHint, "ShowHint"},
        {&TViewOptions::ShowSQL, "ShowSQL"},
        {&TViewOptions::ShowAllTables, "ShowAllTables"},
    };
    for (const auto& [field, name] : kNames)
      if (field == option) calls << QStringLiteral("Set%1(%2)").arg(name).arg(v);
  }
  QString TableName() const override { return table_; }
  void SetTableName(const QString& name) override {
    calls << QStringLiteral("SetTableName(%1)").arg(name);
    table_ = name;
  }
  void RebuildNavigationEntries() override { calls << QStringLiteral("RebuildNavigationEntries"); }
  void CloseView() override { calls << QStringLiteral("CloseView"); }
  void ClearHistory() override { calls << QStringLiteral("ClearHistory"); }
  void ClearTreeItems() override { calls << QStringLiteral("ClearTreeItems"); }
  // Joins and leaves components as a view's DBStruct setter does.
  void SetDBStruct(TDBStruct* s) override {
    calls << QStringLiteral("SetDBStruct(%1)").arg(s ? "component" : "none");
    if (s == dbStruct_) return;
    if (dbStruct_ && s) dbStruct_->RemoveView(this);  // a detaching component did it itself
    if (s) s->AddView(this);
    dbStruct_ = s;
  }
  TDBStruct* dbStruct() const { return dbStruct_; }

  QStringList calls;

 private:
  QString table_;
  TDBStruct* dbStruct_ = nullptr;
};

// The fixture schema, in the DDL every engine here takes: keys declared
// out of column order, composite and repeated foreign keys, a table with a
// unique constraint only and a table without keys.
QStringList FixtureSchema();
QStringList FixtureTables();  // the fixture's table names, upper case

// Creates a SQLite database file from statements.
void CreateSqliteDatabase(const QString& path, const QStringList& statements);

// Every fact of a model, trees and tree lists included, one item a line.
QString ModelText(const TDepTableNode* tables);
// The facts read from a database, names upper-cased and tables and foreign
// keys sorted, so that engines that order and fold names differently compare.
QString NormalizedStructure(const TDepTableNode* tables, const QStringList& onlyTables = {});
// The same, with each type code reduced to its family (text, large object,
// exact number, integer, ...) and no widths: engines declare the same column
// with different types (a document as TEXT or MEMO, a picture as BLOB or
// GRAPHIC, money as MONEY or NUMERIC).
QString StructureFamilies(const TDepTableNode* tables, const QStringList& onlyTables = {});

// Builds a small tree by hand on table T (root, folder with the table's
// fields, one master node per reference, each with a folder and, for a
// reference, a constraint node), as a view would.
TOwnedTree BuildTreeByHand(const TDBStruct& s, TDepTableNode* t, int depth);

}  // namespace strandix::testing
