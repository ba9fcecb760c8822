/*
 * Test support for the structure tests. TPrivateFiles points the store and alias file at private
 * paths through environment variables and restores them on destruction. TRecordingDialogs stands
 * in for the dialog seam, records progress windows and hands out counting handles. Free helpers
 * create SQLite databases and render a table list as text: either a full dump, or a sorted,
 * normalized form that does not depend on list order. BuildTreeByHand builds a tree view for a
 * table by nesting its masters.
 */
#include "StructureTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>

#include "components/model/TextHelpers.h"
#include "platform/engine/Session.h"

namespace strandix::testing {

// Saves the previous variables before overwriting them. Aliases are reloaded so the session sees
// the private alias file.
TPrivateFiles::TPrivateFiles()
    : oldRegistry_(qgetenv("STRANDIX_REGISTRY")), oldAliases_(qgetenv("STRANDIX_ALIASES")) {
  qputenv("STRANDIX_REGISTRY", registryPath().toUtf8());
  qputenv("STRANDIX_ALIASES", aliasPath().toUtf8());
  Session().ReloadAliases();
}

TPrivateFiles::~TPrivateFiles() {
  // qgetenv gives a null array for an unset variable, so unset ones are unset again instead of
  // being set to empty.
  auto restore = [](const char* name, const QByteArray& value) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  };
  restore("STRANDIX_REGISTRY", oldRegistry_);
  restore("STRANDIX_ALIASES", oldAliases_);
  // Reload so the session drops the private aliases.
  Session().ReloadAliases();
}

// Appends a section. For example, addAlias("FIX", "STANDARD", {"PATH=/d/fix.sqlite"}) writes
// "[FIX]\nTYPE=STANDARD\nPATH=/d/fix.sqlite\n".
void TPrivateFiles::addAlias(const QString& name, const QString& type, const QStringList& params) {
  QFile f(aliasPath());
  ASSERT_TRUE(f.open(QIODevice::Append | QIODevice::Text));
  QString text = QStringLiteral("[%1]\nTYPE=%2\n").arg(name, type);
  for (const QString& p : params) text += p + QLatin1Char('\n');
  f.write(text.toUtf8());
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  // Without this reload the session would not find the new alias.
  Session().ReloadAliases();
}

// Installs itself as the dialog seam and puts back whatever was installed before when destroyed.
TRecordingDialogs::TRecordingDialogs() : previous_(SetDialogs(this)) {}
TRecordingDialogs::~TRecordingDialogs() { SetDialogs(previous_); }

namespace {
// Released by the reader like a real window; reports back to the recorder.
class TProgressHandle : public IProgress {
 public:
  // progressOpen counts the handles that are still alive, going up here and down in the
  // destructor.
  explicit TProgressHandle(TRecordingDialogs* d) : d_(d) { ++d_->progressOpen; }
  ~TProgressHandle() override { --d_->progressOpen; }
  void setPosition(int p) override { d_->setPosition(p); }

 private:
  TRecordingDialogs* d_;
};
}  // namespace

// Records, for example, " Please Wait ...|Reading database structure.|6". The returned handle is
// owned by the caller.
IProgress* TRecordingDialogs::showProgress(const QString& caption, const QString& label,
                                           int maximum) {
  progressWindows.append(QStringLiteral("%1|%2|%3").arg(caption, label).arg(maximum));
  return new TProgressHandle(this);
}

// The schema behind FIX. kFixtureModel is its expected normalized form.
QStringList FixtureSchema() {
  return {
      "CREATE TABLE CUSTOMER (CUST_NO INTEGER NOT NULL, NAME VARCHAR(30) NOT NULL, "
      "CITY VARCHAR(20), PRIMARY KEY (CUST_NO))",
      // Key declared (PART_B, PART_A) while the columns list PART_A first.
      "CREATE TABLE PART (PART_A INTEGER NOT NULL, PART_B INTEGER NOT NULL, "
      "DESCR VARCHAR(40), PRIMARY KEY (PART_B, PART_A))",
      // Two foreign keys to the same master.
      "CREATE TABLE ORDERS (ORDER_NO INTEGER NOT NULL, CUST_NO INTEGER NOT NULL, "
      "SHIP_TO INTEGER, ORDER_DATE DATE, PRIMARY KEY (ORDER_NO), "
      "CONSTRAINT FK_ORDERS_CUST FOREIGN KEY (CUST_NO) REFERENCES CUSTOMER (CUST_NO), "
      "CONSTRAINT FK_ORDERS_SHIP FOREIGN KEY (SHIP_TO) REFERENCES CUSTOMER (CUST_NO))",
      // A two-pair foreign key.
      "CREATE TABLE ITEMS (ORDER_NO INTEGER NOT NULL, ITEM_NO INTEGER NOT NULL, "
      "PART_A INTEGER NOT NULL, PART_B INTEGER NOT NULL, QTY INTEGER, "
      "PRIMARY KEY (ORDER_NO, ITEM_NO), "
      "CONSTRAINT FK_ITEMS_ORDER FOREIGN KEY (ORDER_NO) REFERENCES ORDERS (ORDER_NO), "
      "CONSTRAINT FK_ITEMS_PART FOREIGN KEY (PART_B, PART_A) REFERENCES PART (PART_B, PART_A))",
      // No primary key: the unique constraint is the key.
      "CREATE TABLE CONTACT (CONTACT_ID INTEGER NOT NULL, EMAIL VARCHAR(60) NOT NULL, "
      "PHONE VARCHAR(20), CONSTRAINT UQ_CONTACT_EMAIL UNIQUE (EMAIL))",
      "CREATE TABLE NOTE (TEXT_LINE VARCHAR(80))",
  };
}

// The fixture's table names in sorted order.
QStringList FixtureTables() { return {"CONTACT", "CUSTOMER", "ITEMS", "NOTE", "ORDERS", "PART"}; }

void CreateSqliteDatabase(const QString& path, const QStringList& statements) {
  // A fresh UUID connection name keeps this connection apart from any other named connection.
  const QString name = QUuid::createUuid().toString();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    for (const QString& s : statements) {
      QSqlQuery q(db);
      // ASSERT_TRUE returns from this function on failure, and the caller carries on.
      ASSERT_TRUE(q.exec(s)) << s.toStdString() << ": " << q.lastError().text().toStdString();
    }
    db.close();
  }
  // Called after the scope ends, once no QSqlDatabase refers to the connection any more.
  QSqlDatabase::removeDatabase(name);
}

namespace {

// Writes one line per node, indented two spaces per depth, then recurses into its children. The
// flags BROKEN-PREV, BROKEN-LINK and BROKEN-PARENT mark nodes whose sibling or parent pointers
// disagree.
void DumpTree(const TTVNode* n, int depth, QString& out) {
  for (; n; n = n->Next) {
    out += QString(depth * 2, QLatin1Char(' ')) + QStringLiteral("node name=%1 key=%2 state=%3")
                                                      .arg(n->name, n->InternalName)
                                                      .arg(int(n->StateIndex));
    if (n->MasterTable) {
      out += QStringLiteral(" master=") + n->MasterTable->TableName;
      for (const TMasterLinkNode* l = n->MasterTable->Links; l; l = l->Next)
        out += QLatin1Char('/') + l->DepField;
    }
    // Only a parent's first child may lack Prev.
    if (n->Parent && n->Parent->FirstChild != n && !n->Prev) out += QStringLiteral(" BROKEN-PREV");
    if (n->Prev && n->Prev->Next != n) out += QStringLiteral(" BROKEN-LINK");
    if (n->FirstChild && n->FirstChild->Parent != n) out += QStringLiteral(" BROKEN-PARENT");
    out += QLatin1Char('\n');
    DumpTree(n->FirstChild, depth + 1, out);
  }
}

}  // namespace

// Writes a full dump of the table list in its own order, including labels, order fields, masters,
// links, context lists and trees. Tests compare this text to check that a cache round trip kept
// everything.
QString ModelText(const TDepTableNode* tables) {
  QString out;
  for (const TDepTableNode* t = tables; t; t = t->Next) {
    out += QStringLiteral("TABLE %1 order=[%2] desc=%3\n")
               .arg(t->TableName, t->OrderFields.join(','))
               .arg(t->OrderDesc);
    for (const TDepFieldNode* f = t->Fields; f; f = f->Next)
      out += QStringLiteral(" FIELD %1 label=%2 type=%3 req=%4 width=%5 pk=%6 fk=%7 link=%8\n")
                 .arg(f->FieldName, f->FieldLabel)
                 .arg(f->FieldType)
                 .arg(f->Required)
                 .arg(f->Width)
                 .arg(f->PrimaryKey)
                 .arg(f->ForeignKey)
                 .arg(f->LinkKey);
    const TMasterTableNode* prev = nullptr;
    // prev follows the walk, so each master's Prev must be the master before it, and the first
    // master's Prev must be null.
    for (const TMasterTableNode* r = t->MasterTables; r; prev = r, r = r->Next) {
      out += QStringLiteral(" MASTER %1 done=%2 link=%3 constraint=%4%5\n")
                 .arg(r->TableName)
                 .arg(r->AlreadyDone)
                 .arg(r->DependentLinkName, r->ReferenceConstraint,
                      r->Prev == prev ? QString() : QStringLiteral(" BROKEN-PREV"));
      for (const TMasterLinkNode* l = r->Links; l; l = l->Next)
        out += QStringLiteral("  LINK %1 -> %2\n").arg(l->DepField, l->MastField);
      for (const TListTVNode* c = r->TreeList; c; c = c->Next) {
        out += QStringLiteral("  CONTEXT from=%1 where=%2 table=%3\n")
                   .arg(c->FromSt, c->WhereSt, c->TableName);
        DumpTree(c->Tree, 2, out);
      }
    }
    DumpTree(t->Tree, 1, out);
  }
  return out;
}

namespace {
// Groups type codes into named families. A code that is not listed comes back as its own number,
// so it still shows in the comparison.
QString TypeFamily(int type) {
  switch (type) {
    case 1:
    case 16:
    case 18:
    case 23:
    case 24:
      return "text";
    case 12:
    case 13:
    case 15:
    case 17:
    case 19:
    case 20:
    case 21:
      return "binary";
    case 7:
    case 8:
      return "exact";
    case 2:
    case 3:
    case 4:
    case 14:
    case 25:
      return "integer";
    default:
      return QString::number(type);
  }
}

// Writes one block per table with upper-case names, sorting the master lines and then the blocks,
// so list order does not change the result. With families set, types become families, Required is
// shown as "-" for type 14, and no width is shown.
QString Normalized(const TDepTableNode* tables, const QStringList& onlyTables, bool families) {
  QStringList blocks;
  for (const TDepTableNode* t = tables; t; t = t->Next) {
    const QString name = UpperAscii(t->TableName);
    // An empty onlyTables keeps every table.
    if (!onlyTables.isEmpty() && !onlyTables.contains(name)) continue;
    QString block = QStringLiteral("TABLE %1\n").arg(name);
    for (const TDepFieldNode* f = t->Fields; f; f = f->Next)
      block +=
          QStringLiteral(" FIELD %1 type=%2 req=%3 width=%4 pk=%5 fk=%6 link=%7\n")
              .arg(UpperAscii(f->FieldName))
              .arg(families ? TypeFamily(f->FieldType) : QString::number(f->FieldType))
              // SQLite's reader reports a rowid key (INTEGER PRIMARY KEY, ftAutoInc)
              // as not required, the servers their identity keys as required.
              .arg(families && f->FieldType == 14 ? QStringLiteral("-")
                                                  : QString::number(f->Required))
              .arg(f->FieldType == 1 && !families ? QString::number(f->Width) : QStringLiteral("-"))
              .arg(f->PrimaryKey)
              .arg(f->ForeignKey)
              .arg(f->LinkKey);
    QStringList masters;
    for (const TMasterTableNode* r = t->MasterTables; r; r = r->Next) {
      QString m = QStringLiteral(" MASTER %1").arg(UpperAscii(r->TableName));
      for (const TMasterLinkNode* l = r->Links; l; l = l->Next)
        m += QStringLiteral(" %1->%2").arg(UpperAscii(l->DepField), UpperAscii(l->MastField));
      masters.append(m);
    }
    masters.sort();
    // With no masters this adds only the newline, which gives the blank line seen in
    // kFixtureModel.
    block += masters.join('\n') + QLatin1Char('\n');
    blocks.append(block);
  }
  blocks.sort();
  return blocks.join(QString());
}
}  // namespace

QString NormalizedStructure(const TDepTableNode* tables, const QStringList& onlyTables) {
  return Normalized(tables, onlyTables, false);
}

QString StructureFamilies(const TDepTableNode* tables, const QStringList& onlyTables) {
  return Normalized(tables, onlyTables, true);
}

namespace {

// For example, a PART reference with pairs (PART_B, PART_A) gives "part_b, part_a".
QString DepFieldsLower(const TMasterTableNode* r) {
  QStringList deps;
  for (const TMasterLinkNode* l = r->Links; l; l = l->Next) deps.append(l->DepField.toLower());
  return deps.join(QStringLiteral(", "));
}

// last is the tail cursor for parent's child list. The caller keeps one per list so that appending
// stays in order.
TTVNode* AddChild(TTVNode* parent, TTVNode*& last, const QString& key, int state) {
  TTVNode* n = AppendNew(parent->FirstChild, last);
  n->name = n->InternalName = key;
  n->StateIndex = qint8(state);
  n->Parent = parent;
  return n;
}

// Adds a Fields folder to node. A master's folder starts with its constraint name, or FK when it
// has none. Field keys are t<alias>.<field>. While depth is above zero, each master gets the next
// alias number from counter and is filled recursively with depth one less.
void FillTableNode(const TDBStruct& s, TTVNode* node, const TDepTableNode* t, int alias,
                   int& counter, int depth, bool isMaster, const TMasterTableNode* ref) {
  TTVNode* last = nullptr;
  TTVNode* folder = AddChild(node, last, QStringLiteral("Fields"), 11);
  TTVNode* lastField = nullptr;
  if (isMaster)
    AddChild(folder, lastField,
             ref->ReferenceConstraint.isEmpty() ? QStringLiteral("FK") : ref->ReferenceConstraint,
             12);
  for (const TDepFieldNode* f = t->Fields; f; f = f->Next) {
    TTVNode* fn = AddChild(folder, lastField, QStringLiteral("t%1.%2").arg(alias).arg(f->FieldName),
                           f->ForeignKey   ? 5
                           : f->PrimaryKey ? 7
                                           : 3);
    // The display name is replaced, while InternalName keeps the t<alias>.<field> key.
    fn->name = f->FieldLabel + QStringLiteral(" label");
  }
  if (depth <= 0) return;
  for (TMasterTableNode* r = t->MasterTables; r; r = r->Next) {
    // counter is shared across the whole recursion, so alias numbers never repeat within one tree.
    const int a = ++counter;
    TTVNode* m = AddChild(
        node, last,
        QStringLiteral("t%1 : %2 (%3)").arg(a).arg(r->TableName.toUpper(), DepFieldsLower(r)),
        a % 2 ? 1 : 2);
    m->name = QStringLiteral("link %1").arg(a);
    m->MasterTable = r;
    // Recurses into the master's own table so its fields appear under the link node.
    FillTableNode(s, m, s.FindTable(r->TableName), a, counter, depth - 1, true, r);
  }
}

}  // namespace

// The root is "t1 : " plus the upper-case table name. counter starts at 1, so the first master
// gets t2; at depth 1, ORDERS' masters get only their fields.
TOwnedTree BuildTreeByHand(const TDBStruct& s, TDepTableNode* t, int depth) {
  TOwnedTree root = NewRecord<TTVNode>();
  root->InternalName = QStringLiteral("t1 : ") + t->TableName.toUpper();
  root->name = root->InternalName;
  root->StateIndex = 13;
  int counter = 1;
  FillTableNode(s, root.get(), t, 1, counter, depth, false, nullptr);
  return root;
}

}  // namespace strandix::testing
