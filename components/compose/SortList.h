// The sort columns of a view, as keys (t1.NAME), first column first. Every
// change sends one notification through OnChange: assigning a list sends
// one, clearing a non-empty list one, clearing an empty list none, and each
// added, inserted or deleted entry one.
#pragma once

#include <QStringList>
#include <functional>
#include <utility>

namespace strandix {

class TSortList {
 public:
  std::function<void()> OnChange;

  const QStringList& Items() const { return items_; }
  int Count() const { return int(items_.size()); }
  bool IsEmpty() const { return items_.isEmpty(); }
  const QString& operator[](int i) const { return items_[i]; }
  int IndexOf(const QString& s) const { return int(items_.indexOf(s)); }

  void Assign(const QStringList& items);
  void Clear();
  void Add(const QString& item);
  void Insert(int index, const QString& item);
  void Delete(int index);

  // The write-back suppression switch: armed before a default order is
  // made, so that copying a table's saved order into the list is not
  // written back to it. The next notification only disarms it.
  void ArmSuppression() { suppressed_ = true; }
  // Disarms the switch; true when it was armed.
  bool TakeSuppression() { return std::exchange(suppressed_, false); }

 private:
  void Changed() {
    if (OnChange) OnChange();
  }
  QStringList items_;
  bool suppressed_ = false;
};

}  // namespace strandix
