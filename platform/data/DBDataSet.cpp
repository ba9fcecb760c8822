/*
 * Binds a dataset to a database and answers TDataSet's paged-row hooks by building statements from
 * paged_, the TPagedStatement a subclass's CreateHandle sets, and running them on that database.
 * Database() finds the connection in a fixed order: the database given directly, then one open in
 * the session under DatabaseName, then a database of its own made for an alias of that name. Range
 * reads, seeks, key lookups and order-value reads each check that paged_ allows them, turn order
 * values into markers (TermColumns, Markers), then open a cursor. Counts run on the database's own
 * connection through CountOf, or in the background through a TRowCounter. Where SeekSplitsAtNulls
 * says so, a seek is read in two statements joined by a TChainedCursor.
 */
#include "platform/data/DBDataSet.h"

#include <limits>

#include "platform/data/ChainedCursor.h"
#include "platform/data/RowCounter.h"
#include "platform/engine/Drivers.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/Session.h"
#include "platform/seam/ShowException.h"

namespace strandix {

TDBDataSet::TDBDataSet(QObject* owner) : TDataSet(owner) {}

TDBDataSet::~TDBDataSet() {
  // The cursor reads through the database's connection, which may be ours.
  ReleaseCursor();
}

// CheckInactive throws while the dataset is open, so the connection cannot change under an open
// cursor; both the direct database and the own one are dropped, so the next Database() resolves by
// the new name.
void TDBDataSet::SetDatabaseName(const QString& name) {
  CheckInactive();
  databaseName_ = name;
  database_ = nullptr;
  ownDatabase_.reset();
}

// The name is copied from the given database, so if that database is destroyed the QPointer goes
// null and Database() falls back to finding one of that name in the session.
void TDBDataSet::SetDatabase(TDatabase* database) {
  CheckInactive();
  database_ = database;
  ownDatabase_.reset();
  if (database) databaseName_ = database->DatabaseName();
}

// The session is searched on every call, so a database opened there later wins over an own
// database made earlier.
TDatabase* TDBDataSet::Database() {
  TDatabase* db = database_.data();
  if (!db && !databaseName_.isEmpty()) db = Session().FindDatabase(databaseName_);
  if (!db && ownDatabase_) db = ownDatabase_.get();
  if (!db) {
    if (databaseName_.isEmpty())
      throw EDatabaseError(QStringLiteral("%1: Missing DatabaseName property").arg(DisplayName()));
    // Only an alias name leads to an own database; any other unknown name raises.
    if (!Session().IsAlias(databaseName_))
      throw EDatabaseError(QStringLiteral("%1: Unknown database '%2': no open database and no "
                                          "alias of that name")
                               .arg(DisplayName(), databaseName_));
    // Kept in ownDatabase_ and found again on later calls until the name or database is set anew.
    ownDatabase_ = std::make_unique<TDatabase>();
    ownDatabase_->SetAliasName(databaseName_);
    db = ownDatabase_.get();
  }
  // Whatever was found is connected before it is returned, so callers can open cursors on it at
  // once.
  if (!db->Connected()) db->Open();
  return db;
}

// Returns nullptr without a valid paged statement or driver info; the header says TDataSet then
// keeps every row it fetched.
std::unique_ptr<TCursor> TDBDataSet::OpenRowRange(bool reversed, qint64 offset, qint64 rows) {
  if (!paged_.IsValid()) return nullptr;
  TDatabase* db = Database();
  const TDriverInfo* driver = db->Driver();
  if (!driver) return nullptr;
  // A read of every row from the start needs no range: the plain ordered statement is used. A
  // negative row count with an offset reads to the end, sent as the largest qint64; offset 1000,
  // rows -1 reads from row 1000 on.
  if (rows < 0 && offset == 0)
    return db->OpenCursor(OrderedSQL(paged_, reversed), paged_.bindings,
                          QStringLiteral("Reading the rows of %1").arg(RowsCaption()));
  return db->OpenCursor(RangeSQL(driver->engine, paged_, reversed, offset,
                                 rows < 0 ? std::numeric_limits<qint64>::max() : rows),
                        paged_.bindings, QStringLiteral("Fetching rows of %1").arg(RowsCaption()));
}

std::optional<qint64> TDBDataSet::CountRows() {
  // No count statement means the rows cannot be counted without reading them.
  if (paged_.countSql.isEmpty()) return std::nullopt;
  return CountOf({paged_.countSql, paged_.bindings},
                 QStringLiteral("Counting the rows of %1").arg(RowsCaption()));
}

std::optional<QList<int>> TDBDataSet::TermColumns(const QList<TOrderTerm>& terms) const {
  const QVector<TCursorColumn>& columns = Columns();
  // Strips one pair of matching double quotes or backticks, so "Name" and `Name` both match a
  // column Name; a name quoted with mismatched marks keeps its quotes.
  auto bare = [](QString name) {
    name = name.trimmed();
    if (name.size() >= 2 &&
        (name.front() == QLatin1Char('"') || name.front() == QLatin1Char('`')) &&
        name.back() == name.front())
      name = name.mid(1, name.size() - 2);
    return name;
  };
  QList<int> found;
  for (const TOrderTerm& t : terms) {
    int column = t.column;
    // A term that names no result column is matched by its expression's name, without regard to
    // case.
    if (column < 0) {
      const QString name = bare(t.expression);
      for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(name, Qt::CaseInsensitive) != 0) continue;
        // Two columns of the same name make the term ambiguous, so no columns are given for any
        // term.
        if (column >= 0) return std::nullopt;  // two columns of that name
        column = i;
      }
    }
    // A column index outside the result, or a name that matched nothing, also refuses every term.
    if (column < 0 || column >= columns.size()) return std::nullopt;
    found.append(column);
  }
  return found;
}

QList<int> TDBDataSet::OrderColumns() const {
  // Every seek here needs conditionJoin; without it, or when any order term has no column, this
  // opening cannot seek and the list is empty.
  if (!paged_.IsValid() || paged_.conditionJoin.isEmpty()) return {};
  return TermColumns(paged_.order).value_or(QList<int>());
}

QList<int> TDBDataSet::KeyColumns() const {
  // Key columns are given only when the order's columns are, so a key never exists without a
  // seekable order.
  if (OrderColumns().isEmpty()) return {};
  return TermColumns(paged_.KeyTerms()).value_or(QList<int>());
}

TEngineKind TDBDataSet::Engine() {
  const TDriverInfo* driver = Database()->Driver();
  // With no driver info the engine is taken as SQLite.
  return driver ? driver->engine : TEngineKind::SQLite;
}

std::optional<TMarkers> TDBDataSet::Markers(const QList<TOrderTerm>& terms,
                                            const QVector<QVariant>& values, bool fromKeyRow) {
  const std::optional<QList<int>> columns = TermColumns(terms);
  // One value is needed per term; a count that differs refuses the whole set.
  if (!columns || values.size() != columns->size()) return std::nullopt;
  const TEngineKind engine = Engine();
  TMarkers markers;
  std::optional<TMarkers> keyMarkers;
  for (int i = 0; i < values.size(); ++i) {
    if (const std::optional<QString> marker =
            SeekMarker(engine, Columns()[(*columns)[i]], values[i])) {
      markers.append({*marker, {values[i]}});
      continue;
    }
    // A float, say: the engine reads it from the row of the key, exactly as
    // it stores it. Only the order's own terms carry the key's values.
    if (!fromKeyRow || paged_.fromSql.isEmpty() || terms.size() != paged_.order.size())
      return std::nullopt;
    if (!keyMarkers) {
      if (paged_.keyTerms.isEmpty()) return std::nullopt;
      QVector<QVariant> keyValues;
      // keyTerms are positions within the order's values; a missing, invalid or null key value
      // refuses, since the key's row could not be found by it.
      for (int k : paged_.keyTerms) {
        const QVariant v = values.value(k);
        if (!v.isValid() || v.isNull()) return std::nullopt;
        keyValues.append(v);
      }
      // The key's own markers are made once, with fromKeyRow false, so the key values must all
      // bind exactly; they are then reused for every term read from the key's row.
      keyMarkers = Markers(paged_.KeyTerms(), keyValues, false);
      if (!keyMarkers) return std::nullopt;
    }
    markers.append(RowValueSQL(paged_, terms[i], *keyMarkers));
  }
  return markers;
}

std::optional<qint64> TDBDataSet::CountOf(const TBoundSQL& sql, const QString& doing) {
  // On the database's own connection: a cursor would need one of its own
  // beside the rows' cursor, and making it costs more than the count.
  const QVariant value = Database()->ReadValue(
      sql.sql, sql.bindings,
      doing.isEmpty() ? QStringLiteral("Finding a row of %1").arg(RowsCaption()) : doing);
  // A result that does not convert to an integer, a null among them, gives no count rather than
  // zero.
  bool ok = false;
  const qint64 count = value.toLongLong(&ok);
  return ok ? std::optional<qint64>(count) : std::nullopt;
}

std::unique_ptr<TCursor> TDBDataSet::OpenSplitSeek(bool reversed,
                                                   const QVector<QVariant>& orderValues,
                                                   const TMarkers& markers, qint64 skip,
                                                   qint64 rows, bool keysOnly) {
  const TEngineKind engine = Engine();
  const TBoundSQL valued =
      keysOnly ? OrderValuesSQL(engine, paged_, orderValues, markers, reversed, skip, true)
               : SeekSQL(engine, paged_, orderValues, markers, reversed, skip, rows, true);
  std::unique_ptr<TCursor> first = Database()->OpenCursor(
      valued.sql, valued.bindings, QStringLiteral("Fetching rows of %1").arg(RowsCaption()));
  // With keysOnly only the one row skip rows on is wanted.
  const qint64 wanted = keysOnly ? 1 : rows;
  // The rows whose first term is NULL follow every row holding a value:
  // the skip goes on into them by what the first part held.
  auto then = [this, engine, reversed, orderValues, markers, skip, wanted,
               keysOnly](qint64 firstRows) -> std::unique_ptr<TCursor> {
    // The first part already gave every row wanted: no second statement.
    if (wanted >= 0 && firstRows >= wanted) return nullptr;
    qint64 skipped = skip;
    // If the first part gave any row, the skip was used up inside it. If it gave none, the valued
    // rows it skipped are counted; skip 10 over 4 such rows leaves 6 to skip among the NULLs.
    if (firstRows > 0) {
      skipped = 0;
    } else if (skip > 0) {
      const std::optional<qint64> held =
          CountOf(SeekCountSQL(engine, paged_, orderValues, markers, reversed));
      if (!held) return nullptr;
      skipped = qMax<qint64>(0, skip - *held);
    }
    // The NULL part supplies what the first fell short by: rows 100 with 30 from the first part
    // asks for 70; -1 means no limit.
    const TBoundSQL nulls = NullFirstTermSQL(engine, paged_, keysOnly, reversed, skipped,
                                             wanted < 0 ? -1 : wanted - firstRows);
    return Database()->OpenCursor(nulls.sql, nulls.bindings,
                                  QStringLiteral("Fetching rows of %1").arg(RowsCaption()));
  };
  return std::make_unique<TChainedCursor>(std::move(first), then);
}

std::unique_ptr<TCursor> TDBDataSet::OpenRowSeek(bool reversed,
                                                 const QVector<QVariant>& orderValues, qint64 skip,
                                                 qint64 rows) {
  if (!paged_.IsValid() || paged_.conditionJoin.isEmpty()) return nullptr;
  const std::optional<TMarkers> markers = Markers(paged_.order, orderValues);
  if (!markers) return nullptr;
  // The split is used only when the opening has a count statement; otherwise one seek statement
  // reads the rows.
  if (SeekSplitsAtNulls(Engine(), paged_.order, orderValues, reversed) &&
      !paged_.countSql.isEmpty())
    return OpenSplitSeek(reversed, orderValues, *markers, skip, rows, false);
  const TBoundSQL sql = SeekSQL(Engine(), paged_, orderValues, *markers, reversed, skip, rows);
  return Database()->OpenCursor(sql.sql, sql.bindings,
                                QStringLiteral("Fetching rows of %1").arg(RowsCaption()));
}

std::optional<QList<TBoundSQL>> TDBDataSet::RowsBeforeCounts(const QVector<QVariant>& orderValues) {
  if (paged_.countSql.isEmpty() || paged_.conditionJoin.isEmpty()) return std::nullopt;
  // fromKeyRow true: a value that cannot be bound is read from the key's row.
  const std::optional<TMarkers> markers = Markers(paged_.order, orderValues, true);
  if (!markers) return std::nullopt;
  const TEngineKind engine = Engine();
  if (!SeekSplitsAtNulls(engine, paged_.order, orderValues, true))
    return QList<TBoundSQL>{CountBeforeSQL(engine, paged_, orderValues, *markers)};
  // Every row whose first term is NULL comes before this one: two counts
  // that an index can each answer by a range.
  return QList<TBoundSQL>{CountBeforeSQL(engine, paged_, orderValues, *markers, true),
                          NullFirstTermCountSQL(paged_)};
}

// The counts are summed; if any part fails the whole count is none, never a partial number.
std::optional<qint64> TDBDataSet::CountRowsBefore(const QVector<QVariant>& orderValues) {
  const std::optional<QList<TBoundSQL>> counts = RowsBeforeCounts(orderValues);
  if (!counts) return std::nullopt;
  qint64 rows = 0;
  for (const TBoundSQL& count : *counts) {
    const std::optional<qint64> part = CountOf(count);
    if (!part) return std::nullopt;
    rows += *part;
  }
  return rows;
}

bool TDBDataSet::StartCountingRowsBefore(const QVector<QVariant>& orderValues) {
  const std::optional<QList<TBoundSQL>> counts = RowsBeforeCounts(orderValues);
  if (!counts) return false;
  TBoundSQL sql = counts->first();
  // TRowCounter runs one statement, so two counts become one select adding both; the bindings
  // follow in the order their text appears. Firebird needs a FROM, and rdb$database is its one-row
  // table.
  if (counts->size() == 2) {
    // The two counts added up in one statement.
    const TBoundSQL& valued = counts->at(0);
    const TBoundSQL& nulls = counts->at(1);
    sql.sql = QStringLiteral("select (%1) + (%2)").arg(valued.sql, nulls.sql);
    if (Engine() == TEngineKind::Firebird) sql.sql += QStringLiteral(" from rdb$database");
    sql.bindings = valued.bindings + nulls.bindings;
  }
  // The counter is made on first use and then reused; its signals are connected once.
  if (!positionCounter_) {
    positionCounter_ = new TRowCounter(this);
    connect(positionCounter_, &TRowCounter::counted, this,
            Guarded([this](qint64 rows) { RowsBeforeCounted(rows); }));
    connect(positionCounter_, &TRowCounter::failed, this, Guarded([this](const QString& message) {
              RowsBeforeCountFailed(
                  QStringLiteral("Cannot count the rows before the current row of %1: %2")
                      .arg(RowsCaption(), message));
            }));
  }
  positionCounter_->Start(*Database(), sql.sql, sql.bindings);
  return true;
}

void TDBDataSet::CancelCountingRowsBefore() {
  // Nothing to cancel when no count was ever started.
  if (positionCounter_) positionCounter_->Cancel();
}

std::optional<QVector<QVariant>> TDBDataSet::OrderValuesAt(bool reversed,
                                                           const QVector<QVariant>& from,
                                                           qint64 skip) {
  if (paged_.keysSql.isEmpty() || paged_.conditionJoin.isEmpty()) return std::nullopt;
  TMarkers markers;
  // An empty from means the first row of the order: no markers are needed.
  if (!from.isEmpty()) {
    const std::optional<TMarkers> m = Markers(paged_.order, from);
    if (!m) return std::nullopt;
    markers = *m;
  }
  std::unique_ptr<TCursor> cursor;
  if (SeekSplitsAtNulls(Engine(), paged_.order, from, reversed) && !paged_.countSql.isEmpty()) {
    cursor = OpenSplitSeek(reversed, from, markers, skip, 1, true);
  } else {
    const TBoundSQL sql = OrderValuesSQL(Engine(), paged_, from, markers, reversed, skip);
    cursor = Database()->OpenCursor(sql.sql, sql.bindings,
                                    QStringLiteral("Fetching rows of %1").arg(RowsCaption()));
  }
  QVector<QVariant> row;
  // Only one row is read, and it must hold exactly one value per order term; the cursor is closed
  // straight after.
  const bool got = cursor->fetch(row) && row.size() == paged_.order.size();
  cursor->close();
  if (!got) return std::nullopt;
  return row;
}

std::unique_ptr<TCursor> TDBDataSet::OpenKeyLookup(const QVector<QVariant>& keyValues) {
  if (!paged_.IsValid() || paged_.conditionJoin.isEmpty()) return nullptr;
  // The key's values must bind exactly: no reading from the key's row here.
  const std::optional<TMarkers> markers = Markers(paged_.KeyTerms(), keyValues);
  if (!markers) return nullptr;
  const TBoundSQL sql = KeyLookupSQL(paged_, keyValues, *markers);
  return Database()->OpenCursor(sql.sql, sql.bindings,
                                QStringLiteral("Finding a row of %1").arg(RowsCaption()));
}

// Resolves the database as Database() does but never creates or opens one, as this is const; empty
// when none is found, else the driver name in upper case.
QString TDBDataSet::DriverName() const {
  TDatabase* db = database_.data();
  if (!db && !databaseName_.isEmpty()) db = Session().FindDatabase(databaseName_);
  if (!db && ownDatabase_) db = ownDatabase_.get();
  return db ? db->DriverName().toUpper() : QString();
}

}  // namespace strandix
