// Reading the structure from the database: the catalogue is read once, in
// a few set-based statements, then the model is built table by table in
// catalogue order with the progress window advancing. Both happen in one
// wait where the connection's work runs, so that the window paints and the
// busy indicator says which table of how many the read is at.
#include "components/structure/StructureReading.h"

#include <QLocale>
#include <memory>

#include "components/model/StrandixError.h"
#include "components/model/TextHelpers.h"
#include "components/structure/DBStruct.h"
#include "components/structure/ServerVersion.h"
#include "platform/engine/Cancel.h"
#include "platform/engine/Drivers.h"
#include "platform/engine/Worker.h"
#include "platform/seam/Dialogs.h"

namespace strandix {

// Each foreign key becomes one record, in catalogue order. Each pair becomes a link whose first
// name is the dependent field and whose second is the master field. linkTail carries the chain's
// last link between AppendNew calls, so links keep the order of the pairs.
TOwned<TMasterTableNode> NewMasterTables(const QList<TCatalogueForeignKey>& foreignKeys) {
  TChainBuilder<TMasterTableNode> references;
  for (const TCatalogueForeignKey& fk : foreignKeys) {
    TMasterTableNode* r = references.Append(NewRecord<TMasterTableNode>());
    r->TableName = fk.masterTable;
    TMasterLinkNode* linkTail = nullptr;
    for (const auto& pair : fk.fieldPairs) {
      TMasterLinkNode* link = AppendNew(r->Links, linkTail);
      link->DepField = pair.first;
      link->MastField = pair.second;
    }
  }
  return references.Take();
}

// A key name that matches no field is skipped without error.
void MarkPrimaryKeys(TDepTableNode* table, const QStringList& keyFields, TNameCase fieldCase) {
  for (const QString& name : keyFields)
    if (TDepFieldNode* f = FieldNamed(table, name, fieldCase)) f->PrimaryKey = true;
}

// This reads the links of MasterTables, so it must run after the references are attached.
void MarkForeignKeys(TDepTableNode* table, TNameCase fieldCase) {
  for (TMasterTableNode* r = table->MasterTables; r; r = r->Next)
    for (TMasterLinkNode* l = r->Links; l; l = l->Next)
      if (TDepFieldNode* f = FieldNamed(table, l->DepField, fieldCase)) f->ForeignKey = true;
}

// FieldLabel starts as the field name. The order of the last three steps matters, because
// MarkForeignKeys reads the references attached just before it. LinkKey is not set here: it
// belongs to the master table's fields, and MarkLinkKeys sets it once the whole list exists.
TOwned<TDepTableNode> ReadTableStructure(const TCatalogueTable& facts, TNameCase fieldCase) {
  TOwned<TDepTableNode> table = NewRecord<TDepTableNode>();
  table->TableName = facts.name;
  table->Schema = facts.schema;
  TDepFieldNode* fieldTail = nullptr;
  for (const TCatalogueField& cf : facts.fields) {
    TDepFieldNode* f = AppendNew(table->Fields, fieldTail);
    f->FieldName = cf.name;
    f->FieldLabel = cf.name;
    f->FieldType = cf.typeCode;
    f->Required = cf.required;
    f->Width = cf.width;
  }
  Attach(table->MasterTables, NewMasterTables(facts.foreignKeys));
  MarkPrimaryKeys(table.get(), facts.keyFields, fieldCase);
  MarkForeignKeys(table.get(), fieldCase);
  return table;
}

// The current tables and the stored cache entry are both dropped before the catalogue is read, so
// the cache keeps no entry for the structure being replaced.
TTableList TDBStruct::ReadStructure() {
  FreeTables();
  DeleteCacheEntry();
  return readCatalogue();
}

TTableList TDBStruct::readCatalogue() {
  EnsureOpen();

  TWaitCursor wait;
  const TNameCase fieldCase = FieldNameCase();
  TChainBuilder<TDepTableNode> tables;
  // Shown here, on this thread, for as long as the tables are read.
  std::unique_ptr<IProgress> progress;
  // The progress window is made on the first reported step, once the total is known, and lives
  // until progress.reset() after the read. Its position is set only from step 2 on. The returned
  // text uses the system locale's digits, e.g. "table 3 of 40".
  const TStepReport onStep = [&progress](int done, int total) {
    if (!progress)
      progress.reset(Dialogs().showProgress(QStringLiteral(" Please Wait ..."),
                                            QStringLiteral("Reading database structure."), total));
    if (done >= 2 && progress) progress->setPosition(done);
    const QLocale locale = QLocale::system();
    return QStringLiteral("table %1 of %2").arg(locale.toString(done), locale.toString(total));
  };
  ReadCatalogue(
      [&tables, fieldCase](const QList<TCatalogueTable>& facts) {
        const int total = int(facts.size());
        // With no tables, no progress is reported.
        if (total > 0) ReportProgress(0, total);
        for (int i = 0; i < total; ++i) {
          // The cancel check runs once per table, before that table is built.
          if (CancelRequested()) Abort();
          tables.Append(ReadTableStructure(facts[i], fieldCase));
          ReportProgress(i + 1, total);
        }
      },
      onStep);
  progress.reset();
  lastCatalogueQueries_ = Catalogue().queriesRun();
  // Runs after every read from the database, and it may turn the outer-join option off.
  CheckServerVersion();
  lastLoadSource_ = TStructureSource::Database;
  return tables.Take();
}

// FindTable throws when a reference names a table that is not in the list, so marking stops at the
// first such reference. Master fields are matched by MastField under the field case rule.
void TDBStruct::MarkLinkKeys() {
  const TNameCase fieldCase = FieldNameCase();
  for (TDepTableNode* t = Tables(); t; t = t->Next)
    for (TMasterTableNode* r = t->MasterTables; r; r = r->Next) {
      TDepTableNode* master = FindTable(r->TableName);
      for (TMasterLinkNode* l = r->Links; l; l = l->Next)
        if (TDepFieldNode* f = FieldNamed(master, l->MastField, fieldCase)) f->LinkKey = true;
    }
}

// Only MSSQL keeps a version; every other dialect stores 0. The number is in TDialect's form, so
// 65 stands for 6.5. Below that, with outer joins on, a message is shown and the option is
// switched off.
void TDBStruct::CheckServerVersion() {
  if (Dialect() != QLatin1String("MSSQL")) {
    serverVersion_ = 0;
    return;
  }
  serverVersion_ = quint8(GetServerVersion());
  if (serverVersion_ < 65 && options_.OuterJoin) {
    Dialogs().showMessage(QStringLiteral(
        "Outer joins are not supported with MS SQL Server prior to version 6.5, inner joins "
        "will be used instead."));
    SetOuterJoin(false);
  }
}

int TDBStruct::GetServerVersion() {
  EnsureOpen();
  // A driver that reports the server's version ("15.00.2000") saves the
  // round trip.
  if (const TDriverInfo* driver = Driver(); driver && !driver->serverVersion.isEmpty())
    return ParseServerVersion(driver->serverVersion);
  // Otherwise the first column of the first row of ServerVersionQuery is parsed. An empty result
  // leaves the banner empty.
  std::unique_ptr<TCursor> cursor = OpenCursor(ServerVersionQuery);
  QVector<QVariant> row;
  QString banner;
  if (cursor->fetch(row) && !row.isEmpty()) banner = row.first().toString();
  cursor->close();
  return ParseServerVersion(banner);
}

}  // namespace strandix
