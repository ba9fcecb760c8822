// The structure model: plain records chained in significant order (the order
// they were read from the database or the cache, and are written back in).
// A record owns what its fields marked "owned" point at, and the records
// that follow it in its list. Outside a record, a list is held through an
// owning handle (TOwned, below) and released with FreeChain.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <utility>

#include "components/model/TreeNode.h"
#include "platform/engine/NameCase.h"

namespace strandix {

// One field pair of a foreign key.
struct TMasterLinkNode {
  QString DepField;   // field of the dependent table
  QString MastField;  // the corresponding field of the master table
  TMasterLinkNode* Next = nullptr;
};

// A tree saved for one navigation context (FromSt, WhereSt, TableName
// compared exactly).
struct TListTVNode {
  QString FromSt;
  QString WhereSt;
  QString TableName;
  TTVNode* Tree = nullptr;  // owned
  TListTVNode* Next = nullptr;
};

// One foreign key of a table to its master table. The master is found by
// name (FindTable) whenever the reference is followed.
struct TMasterTableNode {
  QString TableName;
  bool AlreadyDone = false;  // transient mark of the record edit form; stored as is
  QString DependentLinkName;
  TListTVNode* TreeList = nullptr;  // owned
  QString ReferenceConstraint;
  TMasterLinkNode* Links = nullptr;  // owned, key order, never empty
  TMasterTableNode* Prev = nullptr;
  TMasterTableNode* Next = nullptr;
  // Tells references apart in the path texts of tree building and
  // navigation: unique in the process, never reused for another record.
  quint64 Identity = NewReferenceIdentity();

  static quint64 NewReferenceIdentity();
};

struct TDepFieldNode {
  QString FieldName;
  QString FieldLabel;
  quint8 FieldType = 0;  // TFieldType
  bool Required = false;
  quint16 Width = 0;
  bool PrimaryKey = false;
  bool ForeignKey = false;
  bool LinkKey = false;
  TDepFieldNode* Next = nullptr;
};

struct TDepTableNode {
  QString TableName;  // as the catalogue lists it, "schema.table" outside the default schema
  // The schema part of a schema-qualified TableName, which is Schema + "." +
  // the table's own name; empty when TableName is the table's own name
  // (which may hold full stops of its own).
  QString Schema;
  QStringList OrderFields;  // the last sort items a view used
  bool OrderDesc = false;
  TTVNode* Tree = nullptr;  // owned
  TDepFieldNode* Fields = nullptr;
  quint8 PassCount = 0;  // only while a view builds a tree
  TMasterTableNode* MasterTables = nullptr;
  TDepTableNode* Next = nullptr;
};

// The table's own name: TableName without its schema part.
inline QString OwnTableName(const TDepTableNode* table) {
  return table->Schema.isEmpty() ? table->TableName
                                 : table->TableName.mid(table->Schema.size() + 1);
}

// The field of table that name names: the field of that very spelling,
// else the first the engine reads as the same name; nullptr when none.
TDepFieldNode* FieldNamed(const TDepTableNode* table, const QString& name, TNameCase rule);

// What a record owns besides the records after it; FreeChain releases it.
void ReleaseOwned(TTVNode& node);
void ReleaseOwned(TListTVNode& context);
inline void ReleaseOwned(TMasterLinkNode&) {}
void ReleaseOwned(TMasterTableNode& reference);
inline void ReleaseOwned(TDepFieldNode&) {}
void ReleaseOwned(TDepTableNode& table);

// Releases first, everything it owns and the records that follow it; the
// one way any record of the model is released. nullptr is a no-op. Lists
// are walked, so a long list cannot exhaust the stack (trees recurse only
// as deep as they are).
template <typename Node>
void FreeChain(Node* first) {
  while (first) {
    Node* next = first->Next;
    ReleaseOwned(*first);
    delete first;
    first = next;
  }
}

template <typename Node>
struct TChainDeleter {
  void operator()(Node* first) const { FreeChain(first); }
};

// An owning handle of a record and the records that follow it.
template <typename Node>
using TOwned = std::unique_ptr<Node, TChainDeleter<Node>>;
using TTableList = TOwned<TDepTableNode>;
using TOwnedTree = TOwned<TTVNode>;

// A new empty record, held by its handle until something takes it over.
template <typename Node>
TOwned<Node> NewRecord() {
  return TOwned<Node>(new Node);
}

// Hands owned to the record field (or list head) slot, which owns it from
// then on; returns what slot held before, released when the caller drops it.
template <typename Node>
TOwned<Node> Attach(Node*& slot, TOwned<Node> owned) {
  return TOwned<Node>(std::exchange(slot, owned.release()));
}

// A new record in the owning field slot, which must be empty; returns it.
template <typename Node>
Node* NewIn(Node*& slot) {
  Q_ASSERT(!slot);
  return slot = new Node;
}

// Builds a list in order, owning it until Take hands it over, so that a
// failure part-way leaves nothing behind. Prev links are kept where the
// record has them.
template <typename Node>
class TChainBuilder {
 public:
  // Appends one record (one with no Next of its own); returns it, still
  // owned by the list.
  Node* Append(TOwned<Node> node) {
    Node* raw = node.release();
    if constexpr (requires { raw->Prev; }) raw->Prev = tail_;
    if (tail_)
      tail_->Next = raw;
    else
      head_.reset(raw);
    tail_ = raw;
    return raw;
  }
  Node* First() const { return head_.get(); }
  TOwned<Node> Take() {
    tail_ = nullptr;
    return std::move(head_);
  }

 private:
  TOwned<Node> head_;
  Node* tail_ = nullptr;
};

// Appends a new record to a list that a record owns (head is that record's
// field, tail the last record so far, kept by the caller so that building
// stays linear); returns the new record.
template <typename Node>
Node* AppendNew(Node*& head, Node*& tail) {
  Node* node = new Node;
  if constexpr (requires { node->Prev; }) node->Prev = tail;
  if (tail)
    tail->Next = node;
  else
    head = node;
  tail = node;
  return node;
}

}  // namespace strandix
