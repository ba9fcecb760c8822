/*
 * Checks lookups on a model built by hand: table and field search by name, where the exact
 * spelling wins and case is folded only as the engine's dialect does; the key flags set from
 * catalogue facts and by MarkLinkKeys; the links between tables and their trees; and the freeing
 * of a whole model. Most tests start from the fixture, which installs SampleFacts and marks link
 * keys. Tests that need another dialect or other facts build their own TDBStruct instead. Lookups
 * that fail throw EStrandixError with fixed message texts, and the tests compare those texts.
 */
#include <gtest/gtest.h>

#include "HandModel.h"
#include "StructureTestSupport.h"
#include "components/model/StrandixError.h"

using namespace strandix;
using namespace strandix::testing;

namespace strandix::testing {
// The count is read before a model is built and again after it is freed; equal counts show that
// every record allocated in between was released.
long LiveAllocations();
}

namespace {

class Lookups : public ::testing::Test {
 protected:
  // MarkLinkKeys must run after SetTables, because it resolves each reference's master table
  // through the installed list.
  void SetUp() override {
    s.SetTables(BuildModel(SampleFacts()));
    s.MarkLinkKeys();
  }
  TPrivateFiles files;
  TDBStruct s;
};

// Gives three digits for PrimaryKey, ForeignKey and LinkKey, in that order. For example,
// CUSTOMER.CUST_NO gives "101". The pointer is used unchecked because FindField throws rather than
// returning null when the field is missing.
QString Flags(const TDBStruct& s, const char* table, const char* field) {
  const TDepFieldNode* f = s.FindField(table, field);
  return QStringLiteral("%1%2%3").arg(f->PrimaryKey).arg(f->ForeignKey).arg(f->LinkKey);
}

}  // namespace

TEST_F(Lookups, FindTableIgnoresCaseAndNamesTheMissingTable) {
  EXPECT_EQ(s.FindTable("customer")->TableName, "CUSTOMER");
  EXPECT_EQ(s.FindTable("Items")->TableName, "ITEMS");
  try {
    s.FindTable("CUSTOMERS");
    FAIL() << "no error";
  } catch (const EStrandixError& e) {
    // The two lines of the message are joined by LF followed by CR, in that order, and the test
    // compares that exact sequence.
    EXPECT_EQ(e.Message(), QString("Table 'CUSTOMERS' not found") + QChar(10) + QChar(13) +
                               "Try to read structure again.");
  }
}

TEST_F(Lookups, FindFieldMessages) {
  EXPECT_EQ(s.FindField("orders", "cust_no")->FieldName, "CUST_NO");
  try {
    s.FindField("Orders", "NOPE");
    FAIL() << "no error";
  } catch (const EStrandixError& e) {
    // The missing field is quoted, but the table is named as the caller spelled it ("Orders") and
    // is not quoted.
    EXPECT_EQ(e.Message(), "Field 'NOPE' not found in table Orders");
  }
  try {
    s.FindField("NOWHERE", "CUST_NO");  // the table message, not the field one
    FAIL() << "no error";
  } catch (const EStrandixError& e) {
    EXPECT_TRUE(e.Message().startsWith("Table 'NOWHERE' not found")) << e.what();
  }
}

TEST_F(Lookups, FirstMatchInListOrderAlsoThroughTheIndex) {
  TDepTableNode* last = s.Tables();
  while (last->Next) last = last->Next;
  // Both tables are appended behind the existing chain after SetUp had already built the lookup
  // index, so the lookups below have to find records the index has not yet seen.
  TDepTableNode* a = AppendNew(last->Next, last);  // appended after the index was built
  a->TableName = "Dup";
  TDepTableNode* b = AppendNew(last->Next, last);
  b->TableName = "DUP";
  // "dup" matches neither spelling exactly, so of the two case-folded matches the first in list
  // order, a, is returned.
  EXPECT_EQ(s.FindTable("dup"), a);   // no exact spelling: the first folded
  EXPECT_EQ(s.FindTable("DUP"), b);   // the exact spelling
  // SetTables(nullptr) hands back the current list and installs nothing; installing that list
  // again rebuilds the index from scratch.
  s.SetTables(s.SetTables(nullptr));  // rebuilt index: the same answers
  EXPECT_EQ(s.FindTable("dup"), a);
  EXPECT_EQ(s.FindTable("DUP"), b);
  EXPECT_EQ(s.FindTable("Dup"), a);
}

TEST_F(Lookups, KeyFlagsFromTheCatalogueFacts) {
  // Key declared (PART_B, PART_A): both marked whatever the order.
  EXPECT_EQ(Flags(s, "PART", "PART_A"), "101");
  EXPECT_EQ(Flags(s, "PART", "PART_B"), "101");
  EXPECT_EQ(Flags(s, "PART", "DESCR"), "000");
  // ORDER_NO in ITEMS is part of the primary key and of a reference, but no table refers to ITEMS,
  // so it gets no link flag.
  EXPECT_EQ(Flags(s, "ITEMS", "ORDER_NO"), "110");
  EXPECT_EQ(Flags(s, "ITEMS", "PART_A"), "010");
  EXPECT_EQ(Flags(s, "ITEMS", "QTY"), "000");
  EXPECT_EQ(Flags(s, "CUSTOMER", "CUST_NO"), "101");
  EXPECT_EQ(Flags(s, "CUSTOMER", "NAME"), "000");
  EXPECT_EQ(Flags(s, "ORDERS", "SHIP_TO"), "010");
  EXPECT_EQ(Flags(s, "ORDERS", "ORDER_NO"), "101");

  const TDepTableNode* orders = s.FindTable("ORDERS");
  // ORDERS has two master entries because it refers to CUSTOMER twice; they form a doubly linked
  // chain whose head has no Prev.
  ASSERT_TRUE(orders->MasterTables && orders->MasterTables->Next);
  EXPECT_EQ(orders->MasterTables->Prev, nullptr);
  EXPECT_EQ(orders->MasterTables->Next->Prev, orders->MasterTables);
  const TMasterTableNode* toPart = s.FindTable("ITEMS")->MasterTables->Next;
  EXPECT_EQ(toPart->TableName, "PART");
  // The links follow the pair order written in the reference, PART_B before PART_A, and not the
  // order of the fields in the table.
  EXPECT_EQ(toPart->Links->DepField, "PART_B");
  EXPECT_EQ(toPart->Links->Next->DepField, "PART_A");
}

// A reference may spell a field in another case than its declaration:
// LinkKey finds the field as ForeignKey does, folding case where the
// engine does (no driver: the letters A to Z), never where it does not.
TEST_F(Lookups, LinkKeyFindsMasterFieldsAsTheEngineFoldsCase) {
  auto facts = SampleFacts();
  // facts[2] is ORDERS. Its first reference now names the master field in lower case, and the
  // second reference is removed, so only this reference can mark CUSTOMER.CUST_NO as a link key.
  facts[2].foreignKeys[0].fieldPairs[0].second = "cust_no";  // not the master's spelling
  facts[2].foreignKeys.removeLast();
  for (const char* driver : {"", "POSTGRESQL"}) {
    TDBStruct t;
    t.SetDriverName(driver);
    t.SetTables(BuildModel(facts));
    t.MarkLinkKeys();
    // An empty driver name folds the letters A to Z; with POSTGRESQL, "cust_no" finds no master
    // field, so no link flag is set.
    const bool folds = *driver == 0;
    EXPECT_EQ(t.FindField("CUSTOMER", "CUST_NO")->LinkKey, folds) << driver;
    EXPECT_TRUE(t.FindField("ORDERS", "CUST_NO")->ForeignKey) << driver;
  }
}

// Names that differ in case only each find their own record; the folded
// spelling finds the first only where the engine folds case.
TEST_F(Lookups, ExactSpellingFirstThenCaseAsTheEngineFolds) {
  auto facts = SampleFacts();
  // The initializers follow the field order Field sets: name, type code, required, width. Only
  // "ID" is the key, so the primary-key flag tells the two fields apart.
  facts.append({"MixedCase", {{"Id", 3, true, 11}, {"ID", 3, true, 11}}, {}, {"ID"}, {}});
  facts.append({"mixedcase", {{"id", 3, true, 11}}, {}, {"id"}, {}});
  for (const char* driver : {"", "POSTGRESQL"}) {
    TDBStruct t;
    t.SetDriverName(driver);
    t.SetTables(BuildModel(facts));
    const TDepTableNode* upper = t.FindTable("MixedCase");
    EXPECT_EQ(upper->TableName, "MixedCase");
    EXPECT_EQ(t.FindTable("mixedcase")->TableName, "mixedcase");
    EXPECT_EQ(t.FindField(upper, "ID")->FieldName, "ID");
    EXPECT_EQ(t.FindField(upper, "Id")->FieldName, "Id");
    EXPECT_TRUE(t.FindField(upper, "ID")->PrimaryKey);
    EXPECT_FALSE(t.FindField(upper, "Id")->PrimaryKey);
    if (*driver == 0) {
      // "MIXEDCASE" matches neither table exactly, so the first folded match in list order is
      // returned, and MixedCase was appended before mixedcase.
      EXPECT_EQ(t.FindTable("MIXEDCASE"), upper);
    } else {
      EXPECT_THROW(t.FindTable("MIXEDCASE"), EStrandixError);
      EXPECT_THROW(t.FindField(upper, "iD"), EStrandixError);
    }
  }
}

TEST_F(Lookups, MarkLinkKeysFailsOnAMasterMissingFromTheList) {
  TDBStruct t;
  auto facts = SampleFacts();
  // The error comes from the table lookup of the missing master, which is why the table message is
  // expected.
  facts.removeFirst();  // CUSTOMER gone, ORDERS still refers to it
  t.SetTables(BuildModel(facts));
  try {
    t.MarkLinkKeys();
    FAIL() << "no error";
  } catch (const EStrandixError& e) {
    EXPECT_TRUE(e.Message().startsWith("Table 'CUSTOMER' not found"));
  }
}

TEST_F(Lookups, TreesAndTreeItems) {
  TDepTableNode* orders = s.FindTable("ORDERS");
  Attach(orders->Tree, BuildTreeByHand(s, orders, 1));
  EXPECT_EQ(s.FindTableByTree(orders->Tree), orders);
  EXPECT_EQ(s.TableNameOfTree(orders->Tree), "ORDERS");
  // Only the tree root that is attached to a table matches; a child node of that tree finds no
  // table.
  EXPECT_EQ(s.FindTableByTree(orders->Tree->FirstChild), nullptr);  // identity, roots only
  EXPECT_EQ(s.FindTableByTree(nullptr), nullptr);  // tables without a tree are no match
  EXPECT_EQ(s.TableNameOfTree(nullptr), "");
  TTVNode* node = orders->Tree->FirstChild->Next;
  // Storing a node pointer in a QVariant and reading it back returns the same pointer; an empty
  // QVariant gives null.
  EXPECT_EQ(TDBStruct::NodeOfTreeItem(TDBStruct::TreeItemData(node)), node);
  EXPECT_EQ(TDBStruct::NodeOfTreeItem(QVariant()), nullptr);
}

TEST(Release, FreeingAModelReleasesEveryRecord) {
  TPrivateFiles files;
  TDBStruct s;
  // The count is taken after the component itself exists, so only the model, its trees, its order
  // fields and its reference lists fall between the two readings.
  const long before = LiveAllocations();
  s.SetTables(BuildModel(SampleFacts()));
  s.MarkLinkKeys();
  for (TDepTableNode* t = s.Tables(); t; t = t->Next) {
    Attach(t->Tree, BuildTreeByHand(s, t, 2));
    t->OrderFields << "A"
                   << "B";
    for (TMasterTableNode* r = t->MasterTables; r; r = r->Next) {
      TListTVNode* c = NewIn(r->TreeList);
      c->TableName = r->TableName;
      Attach(c->Tree, BuildTreeByHand(s, s.FindTable(r->TableName), 1));
    }
  }
  s.FreeTables();
  const long after = LiveAllocations();
  EXPECT_EQ(s.Tables(), nullptr);
  EXPECT_EQ(after, before);
  // FreeTree returns at once when given a null tree.
  TDBStruct::FreeTree(nullptr);  // a no-op
}
