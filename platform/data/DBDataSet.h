// TDBDataSet: a dataset bound to a database, found by DatabaseName in the
// session (without regard to case) or given directly.
#pragma once

#include <QPointer>

#include "platform/data/DataSet.h"
#include "platform/engine/Database.h"

namespace strandix {

class TDBDataSet : public TDataSet {
  Q_OBJECT
 public:
  explicit TDBDataSet(QObject* owner = nullptr);
  ~TDBDataSet() override;

  QString DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const QString& name);
  // A database given directly wins over DatabaseName.
  void SetDatabase(TDatabase* database);
  // The database the rows come from, connected; raises EDatabaseError when
  // DatabaseName names no open database and no alias.
  TDatabase* Database();

 protected:
  QString DriverName() const override;

 private:
  QString databaseName_;
  QPointer<TDatabase> database_;
  // Made for an alias named by DatabaseName that no open database carries.
  std::unique_ptr<TDatabase> ownDatabase_;
};

}  // namespace strandix
