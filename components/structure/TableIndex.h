// Name index over a table list for FindTable: keyed by the name upper-cased
// in the letters a..z, holding the first record of each name in list order,
// so it answers as a walk from the head would. Rebuilt lazily when the list
// it was built for is replaced.
#pragma once

#include <QHash>
#include <QString>

#include "components/shared/StructureRecords.h"

namespace strandix {

class TTableIndex {
 public:
  TDepTableNode* find(TDepTableNode* head, const QString& name);
  void invalidate() {
    built_ = false;
    byName_.clear();
  }

 private:
  void build(TDepTableNode* head);
  bool built_ = false;
  TDepTableNode* head_ = nullptr;
  QHash<QString, TDepTableNode*> byName_;
};

}  // namespace strandix
