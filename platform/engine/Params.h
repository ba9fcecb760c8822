// Ordered NAME=value parameters of an alias or database, names compared
// without regard to case. Stands in for the string list of parameters.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace strandix {

class TParams {
 public:
  bool isEmpty() const { return items_.isEmpty(); }
  int count() const { return int(items_.size()); }
  void clear() { items_.clear(); }
  // Empty text when the parameter is missing.
  QString value(const QString& name) const;
  bool contains(const QString& name) const;
  void setValue(const QString& name, const QString& value);
  void remove(const QString& name);
  const QList<QPair<QString, QString>>& items() const { return items_; }
  bool operator==(const TParams&) const = default;

 private:
  QList<QPair<QString, QString>> items_;
};

}  // namespace strandix
