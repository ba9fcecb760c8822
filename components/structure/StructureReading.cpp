// Reading the structure from the database: the catalogue is read once, in
// a few set-based statements, then the model is built table by table in
// catalogue order with the progress window advancing.
#include "components/structure/StructureReading.h"

#include <memory>

#include "components/model/StrandixError.h"
#include "components/model/TextHelpers.h"
#include "components/structure/DBStruct.h"
#include "components/structure/ServerVersion.h"
#include "platform/seam/Dialogs.h"

namespace strandix {

TMasterTableNode* NewMasterTables(const QList<TCatalogueForeignKey>& foreignKeys) {
  TMasterTableNode *head = nullptr, *tail = nullptr;
  for (const TCatalogueForeignKey& fk : foreignKeys) {
    auto* r = new TMasterTableNode;
    r->TableName = fk.masterTable;
    TMasterLinkNode* linkTail = nullptr;
    for (const auto& pair : fk.fieldPairs) {
      auto* link = new TMasterLinkNode;
      link->DepField = pair.first;
      link->MastField = pair.second;
      AppendNode(r->Links, linkTail, link);
    }
    r->Prev = tail;
    AppendNode(head, tail, r);
  }
  return head;
}

void MarkPrimaryKeys(TDepTableNode* table, const QStringList& keyFields, TNameCase fieldCase) {
  for (const QString& name : keyFields)
    if (TDepFieldNode* f = FieldNamed(table, name, fieldCase)) f->PrimaryKey = true;
}

void MarkForeignKeys(TDepTableNode* table, TNameCase fieldCase) {
  for (TMasterTableNode* r = table->MasterTables; r; r = r->Next)
    for (TMasterLinkNode* l = r->Links; l; l = l->Next)
      if (TDepFieldNode* f = FieldNamed(table, l->DepField, fieldCase)) f->ForeignKey = true;
}

TDepTableNode* ReadTableStructure(const TCatalogueTable& facts, TNameCase fieldCase) {
  auto* table = new TDepTableNode;
  table->TableName = facts.name;
  table->Schema = facts.schema;
  TDepFieldNode* fieldTail = nullptr;
  for (const TCatalogueField& cf : facts.fields) {
    auto* f = new TDepFieldNode;
    f->FieldName = cf.name;
    f->FieldLabel = cf.name;
    f->FieldType = cf.typeCode;
    f->Required = cf.required;
    f->Width = cf.width;
    AppendNode(table->Fields, fieldTail, f);
  }
  table->MasterTables = NewMasterTables(facts.foreignKeys);
  MarkPrimaryKeys(table, facts.keyFields, fieldCase);
  MarkForeignKeys(table, fieldCase);
  return table;
}

TDepTableNode* TDBStruct::ReadStructure() {
  FreeTables();
  DeleteCacheEntry();
  return readCatalogue();
}

TDepTableNode* TDBStruct::readCatalogue() {
  EnsureOpen();

  TWaitCursor wait;
  const QList<TCatalogueTable> facts = ReadCatalogue();
  lastCatalogueQueries_ = Catalogue().queriesRun();

  TDepTableNode *head = nullptr, *tail = nullptr;
  try {
    if (!facts.isEmpty()) {
      std::unique_ptr<IProgress> progress(
          Dialogs().showProgress(QStringLiteral(" Please Wait ..."),
                                 QStringLiteral("Reading database structure."), int(facts.size())));
      for (qsizetype i = 0; i < facts.size(); ++i) {
        AppendNode(head, tail, ReadTableStructure(facts[i], FieldNameCase()));
        if (i >= 1 && progress) progress->setPosition(int(i + 1));
      }
    }
    CheckServerVersion();
  } catch (...) {
    FreeTableList(head);
    throw;
  }
  lastLoadSource_ = TStructureSource::Database;
  return head;
}

void TDBStruct::MarkLinkKeys() {
  const TNameCase fieldCase = FieldNameCase();
  for (TDepTableNode* t = tables_; t; t = t->Next)
    for (TMasterTableNode* r = t->MasterTables; r; r = r->Next) {
      TDepTableNode* master = FindTable(r->TableName);
      for (TMasterLinkNode* l = r->Links; l; l = l->Next)
        if (TDepFieldNode* f = FieldNamed(master, l->MastField, fieldCase)) f->LinkKey = true;
    }
}

void TDBStruct::CheckServerVersion() {
  if (dialect_ != QLatin1String("MSSQL")) {
    serverVersion_ = 0;
    return;
  }
  serverVersion_ = quint8(GetServerVersion());
  if (serverVersion_ < 65 && outerJoin_) {
    Dialogs().showMessage(QStringLiteral(
        "Outer joins are not supported with MS SQL Server prior to version 6.5, inner joins "
        "will be used instead."));
    SetOuterJoin(false);
  }
}

int TDBStruct::GetServerVersion() {
  EnsureOpen();
  std::unique_ptr<TCursor> cursor = OpenCursor(ServerVersionQuery);
  QVector<QVariant> row;
  QString banner;
  if (cursor->fetch(row) && !row.isEmpty()) banner = row.first().toString();
  cursor->close();
  return ParseServerVersion(banner);
}

}  // namespace strandix
