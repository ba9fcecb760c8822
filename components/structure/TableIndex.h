// Name index over a table list for FindTable. It answers as a walk from the
// head would: the first record of the exact spelling, else, where the
// engine folds case, the first record whose name folds to the same text.
// Rebuilt lazily when the list it was built for is replaced.
#pragma once

#include <QHash>
#include <QString>

#include "components/model/StructureRecords.h"
#include "platform/engine/NameCase.h"

namespace strandix {

class TTableIndex {
 public:
  TDepTableNode* find(TDepTableNode* head, const QString& name, TNameCase rule);
  void invalidate() {
    built_ = false;
    exact_.clear();
    folded_.clear();
  }

 private:
  void build(TDepTableNode* head, TNameCase rule);
  bool built_ = false;
  TDepTableNode* head_ = nullptr;
  TNameCase rule_ = TNameCase::Sensitive;
  QHash<QString, TDepTableNode*> exact_;
  QHash<QString, TDepTableNode*> folded_;
};

}  // namespace strandix
