#include "platform/data/DBDataSet.h"

#include <limits>

#include "platform/engine/Drivers.h"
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

std::unique_ptr<TCursor> TDBDataSet::OpenRowRange(bool reversed, qint64 offset, qint64 rows) {
  if (!paged_.IsValid()) return nullptr;
  TDatabase* db = Database();
  const TDriverInfo* driver = db->Driver();
  if (!driver) return nullptr;
  if (rows < 0 && offset == 0)
    return db->OpenCursor(OrderedSQL(paged_, reversed),
                          QStringLiteral("Reading the rows of %1").arg(RowsCaption()));
  return db->OpenCursor(RangeSQL(driver->engine, paged_, reversed, offset,
                                 rows < 0 ? std::numeric_limits<qint64>::max() : rows),
                        QStringLiteral("Fetching rows of %1").arg(RowsCaption()));
}

std::optional<qint64> TDBDataSet::CountRows() {
  if (paged_.countSql.isEmpty()) return std::nullopt;
  std::unique_ptr<TCursor> cursor = Database()->OpenCursor(
      paged_.countSql, QStringLiteral("Counting the rows of %1").arg(RowsCaption()));
  QVector<QVariant> row;
  const bool got = cursor->fetch(row) && !row.isEmpty();
  cursor->close();
  if (!got) return std::nullopt;
  bool ok = false;
  const qint64 total = row.first().toLongLong(&ok);
  return ok ? std::optional<qint64>(total) : std::nullopt;
}

QString TDBDataSet::DriverName() const {
  TDatabase* db = database_.data();
  if (!db && !databaseName_.isEmpty()) db = Session().FindDatabase(databaseName_);
  if (!db && ownDatabase_) db = ownDatabase_.get();
  return db ? db->DriverName().toUpper() : QString();
}

}  // namespace strandix
