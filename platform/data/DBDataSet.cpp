#include "platform/data/DBDataSet.h"

#include "platform/engine/EngineErrors.h"
#include "platform/engine/Session.h"

namespace strandix {

TDBDataSet::TDBDataSet(QObject* owner) : TDataSet(owner) {}

TDBDataSet::~TDBDataSet() {
  // The cursor reads through the database's connection, which may be ours.
  ReleaseCursor();
}

void TDBDataSet::SetDatabaseName(const QString& name) {
  CheckInactive();
  databaseName_ = name;
  database_ = nullptr;
  ownDatabase_.reset();
}

void TDBDataSet::SetDatabase(TDatabase* database) {
  CheckInactive();
  database_ = database;
  ownDatabase_.reset();
  if (database) databaseName_ = database->DatabaseName();
}

TDatabase* TDBDataSet::Database() {
  TDatabase* db = database_.data();
  if (!db && !databaseName_.isEmpty()) db = Session().FindDatabase(databaseName_);
  if (!db && ownDatabase_) db = ownDatabase_.get();
  if (!db) {
    if (databaseName_.isEmpty())
      throw EDatabaseError(QStringLiteral("%1: Missing DatabaseName property").arg(DisplayName()));
    if (!Session().IsAlias(databaseName_))
      throw EDatabaseError(QStringLiteral("%1: Unknown database '%2': no open database and no "
                                          "alias of that name")
                               .arg(DisplayName(), databaseName_));
    ownDatabase_ = std::make_unique<TDatabase>();
    ownDatabase_->SetAliasName(databaseName_);
    db = ownDatabase_.get();
  }
  if (!db->Connected()) db->Open();
  return db;
}

QString TDBDataSet::DriverName() const {
  TDatabase* db = database_.data();
  if (!db && !databaseName_.isEmpty()) db = Session().FindDatabase(databaseName_);
  if (!db && ownDatabase_) db = ownDatabase_.get();
  return db ? db->DriverName().toUpper() : QString();
}

}  // namespace strandix
