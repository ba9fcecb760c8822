// Small structure models for the composition and view tests, built in
// memory and handed to a real TDBStruct of the wanted dialect (no
// connection needed).
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <initializer_list>
#include <memory>

#include "components/model/FieldTypes.h"
#include "components/model/StructureRecords.h"
#include "components/structure/DBStruct.h"

namespace strandix::testing {

struct TFieldSpec {
  const char* name;
  bool primaryKey = false;
  bool foreignKey = false;
  quint8 type = ftInteger;
};

using TLinkPairs = QList<QPair<QString, QString>>;  // DepField, MastField

class TModel {
 public:
  TDepTableNode* Table(const QString& name, std::initializer_list<TFieldSpec> fields) {
    TDepTableNode* t = tables_.Append(NewRecord<TDepTableNode>());
    t->TableName = name;
    TDepFieldNode* fieldTail = nullptr;
    for (const TFieldSpec& s : fields) {
      TDepFieldNode* f = AppendNew(t->Fields, fieldTail);
      f->FieldName = QString::fromLatin1(s.name);
      f->FieldLabel = f->FieldName;
      f->PrimaryKey = s.primaryKey;
      f->ForeignKey = s.foreignKey;
      f->FieldType = s.type;
    }
    return t;
  }

  TMasterTableNode* Reference(TDepTableNode* dependent, const QString& master,
                              const TLinkPairs& links, const QString& constraint = QString()) {
    TMasterTableNode* last = dependent->MasterTables;
    while (last && last->Next) last = last->Next;
    TMasterTableNode* m = AppendNew(dependent->MasterTables, last);
    m->TableName = master;
    m->ReferenceConstraint = constraint.isEmpty() ? QStringLiteral("FK_") + dependent->TableName +
                                                        QLatin1Char('_') + master
                                                  : constraint;
    TMasterLinkNode* linkTail = nullptr;
    for (const auto& p : links) {
      TMasterLinkNode* l = AppendNew(m->Links, linkTail);
      l->DepField = p.first;
      l->MastField = p.second;
    }
    return m;
  }

  // Hands the model to dbs (which then owns it) and marks the link keys.
  void AttachTo(TDBStruct& dbs, bool markLinkKeys = true) {
    dbs.SetTables(tables_.Take());
    if (markLinkKeys) dbs.MarkLinkKeys();
  }

 private:
  TChainBuilder<TDepTableNode> tables_;
};

// A structure component of a dialect, with a server version when asked.
class TTestStruct : public TDBStruct {
 public:
  explicit TTestStruct(const QString& dialect, int serverVersion = 0) {
    SetDriverName(dialect);
    version_ = serverVersion;
    if (serverVersion) CheckServerVersion();
  }

 protected:
  int GetServerVersion() override { return version_; }

 private:
  int version_ = 0;
};

// A(ID, B_ID) -> B(ID, C_ID) -> C(ID, NAME): a table, its master and the
// master's master.
inline void BuildChainABC(TModel& m) {
  auto* a = m.Table("A", {{"ID", true}, {"B_ID", false, true}});
  auto* b = m.Table("B", {{"ID", true}, {"C_ID", false, true}});
  m.Table("C", {{"ID", true}, {"NAME", false, false, ftString}});
  m.Reference(a, "B", {{"B_ID", "ID"}});
  m.Reference(b, "C", {{"C_ID", "ID"}});
}

}  // namespace strandix::testing
