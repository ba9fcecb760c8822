/*
 * Runs one statement through a QSqlQuery and hands its rows over one at a time, always holding the
 * next row read ahead. Both execution paths run the query while stop_ is registered for a cancel,
 * then call start(), which raises on failure and builds the column list from the record. fetch
 * copies the waiting row, lets adjustRow mend it, then reads the next one. An error met while
 * reading ahead is kept and raised by the following fetch. close asks abandonRest for a
 * server-side stop only while rows may still be coming.
 */
#include "platform/engine/cursors/QtCursor.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <utility>

#include "platform/engine/Cancel.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/cursors/Cursors.h"

namespace strandix {

TQtCursor::TQtCursor(QSqlDatabase& db, const QString& sql, const QString& label)
    : db_(db), query_(db), label_(label), stop_(ServerStop(db)) {
  // Forward-only lets streaming drivers hand rows over as they come; high precision keeps numeric
  // values exact instead of turning them into doubles.
  query_.setForwardOnly(true);
  query_.setNumericalPrecisionPolicy(QSql::HighPrecision);
  bool ran = false;
  {
    // The block limits the stop to exec alone, so a cancel arriving after exec returns reaches
    // nothing.
    TCancellable cancellable(stop_);
    ran = query_.exec(sql);
  }
  start(ran);
}

// The connection's own server stop serves for a prepared query.
TQtCursor::TQtCursor(QSqlDatabase& db, QSqlQuery prepared, const QString& label)
    : TQtCursor(db, std::move(prepared), label, ServerStop(db)) {}

TQtCursor::TQtCursor(QSqlDatabase& db, QSqlQuery prepared, const QString& label,
                     std::function<void()> stop)
    : db_(db), query_(std::move(prepared)), label_(label), stop_(std::move(stop)) {
  bool ran = false;
  {
    TCancellable cancellable(stop_);
    ran = query_.exec();
  }
  start(ran);
}

QSqlQuery TQtCursor::Prepare(QSqlDatabase& db, const QString& sql, const QVariantList& bindings,
                             const QString& label) {
  QSqlQuery query(db);
  query.setForwardOnly(true);
  query.setNumericalPrecisionPolicy(QSql::HighPrecision);
  if (!query.prepare(sql)) {
    const QString server = query.lastError().text().trimmed();
    throw EDBEngineError(QStringLiteral("Query failed (%1): %2").arg(label, server), server);
  }
  for (const QVariant& value : bindings) query.addBindValue(value);
  return query;
}

void TQtCursor::start(bool ran) {
  if (!ran) {
    const QString server = query_.lastError().text().trimmed();
    throw EDBEngineError(QStringLiteral("Query failed (%1): %2").arg(label_, server), server);
  }
  record_ = query_.record();
  const QSqlRecord& record = record_;
  columns_.reserve(record.count());
  for (int i = 0; i < record.count(); ++i)
    columns_.append({record.fieldName(i), QMetaType::Type(record.field(i).metaType().id()),
                     record.field(i).typeID()});
  // A statement with no result set counts as finished, so fetch never calls next() and close asks
  // for no cancel.
  if (!query_.isSelect()) atEnd_ = true;
}

void TQtCursor::setColumnKind(int column, QMetaType::Type type, int nativeType) {
  columns_[column].type = type;
  columns_[column].nativeType = nativeType;
}

TQtCursor::~TQtCursor() { close(); }

// The cursor reads one row ahead, so that it knows when it has handed over
// the last row: closing it then needs no cancel on the server (PostgreSQL
// answers a cancel in tens of milliseconds, a count or lookup would pay it).
bool TQtCursor::advance() {
  bool next = false;
  {
    TCancellable cancellable(stop_);
    next = query_.next();
  }
  if (next) return true;
  atEnd_ = true;
  const QSqlError error = query_.lastError();
  // Kept rather than thrown, because advance runs right after a row has been filled, and throwing
  // there would lose that row.
  if (error.isValid()) pendingError_ = error.text().trimmed();
  return false;
}

bool TQtCursor::fetch(QVector<QVariant>& row) {
  if (closed_) return false;
  if (!started_) {
    started_ = true;
    // The first fetch reads the first row; a non-select skips the read entirely.
    hasRow_ = !atEnd_ && advance();
  }
  if (!hasRow_) {
    if (!pendingError_.isEmpty()) {
      const QString server = pendingError_;
      pendingError_.clear();
      throw EDBEngineError(QStringLiteral("Reading rows failed (%1): %2").arg(label_, server),
                           server);
    }
    return false;
  }
  const int n = int(columns_.size());
  row.resize(n);
  // Values are copied before advance(), since next() replaces what value(i) returns.
  for (int i = 0; i < n; ++i) row[i] = query_.value(i);
  adjustRow(row);
  ++rowsFetched_;
  // With two rows, the first fetch hands over row 1 and reads row 2; the second hands over row 2,
  // finds no more rows and sets atEnd_; the third returns false. A close after the second fetch
  // asks no cancel.
  hasRow_ = advance();
  return true;
}

void TQtCursor::close() {
  if (closed_) return;
  closed_ = true;
  // isActive() rules out a query that has already been finished or never ran.
  if (!atEnd_ && query_.isActive()) abandonRest(db_);
  query_.finish();
  query_ = QSqlQuery();
  db_ = QSqlDatabase();  // the connection may be the cursor's own, closed next
}

std::unique_ptr<TCursor> OpenQtCursor(QSqlDatabase& db, const QString& sql,
                                      const QVariantList& bindings, const QString& label) {
  // Without bindings the sql runs directly; with them it is prepared first, so a refusal raises
  // before any cursor exists.
  if (bindings.isEmpty()) return std::make_unique<TQtCursor>(db, sql, label);
  return std::make_unique<TQtCursor>(db, TQtCursor::Prepare(db, sql, bindings, label), label);
}

}  // namespace strandix
