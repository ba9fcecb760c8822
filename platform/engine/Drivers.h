// The driver table: one row per driver name an alias may carry. A new
// engine is one row here plus one catalogue reader.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

#include "platform/engine/NameCase.h"

class QSqlQuery;

class QSqlDatabase;

namespace strandix {

class ICatalogueReader;
class TCursor;
class TParams;

// The engines Strandix reaches, one per row of the driver table.
// Odbc: a server reached through an ODBC driver that is none of the others.
enum class TEngineKind { SQLite, PostgreSQL, MariaDB, Firebird, Odbc };

// How rows of a table without a key are told apart when they are changed.
enum class TRowIdentity {
  AllColumns,  // every column's value, the change limited to one row
  RowId,       // SQLite's rowid
  Ctid,        // PostgreSQL's ctid, which moves when the row is updated
  DbKey,       // Firebird's RDB$DB_KEY
  None,        // nothing tells such rows apart: a table without a key is read-only
};

struct TDriverInfo {
  QString name;           // "STANDARD", "INTRBASE", "POSTGRESQL", "MYSQL"
  QString qtDriver;       // "QSQLITE", "QIBASE", "QPSQL", "QMYSQL"
  bool sqlBased = false;  // client/server engine
  QStringList requiredParams;
  std::unique_ptr<ICatalogueReader> (*makeCatalogueReader)() = nullptr;
  // Sets host, port, database name and options of a Qt connection from the
  // alias parameters. TDatabase sets the user name and password before,
  // which this puts in the form the driver's login fields take.
  void (*configure)(QSqlDatabase& db, const TParams& params) = nullptr;
  // Opens a forward-only cursor on an open connection, bindings given to
  // the statement's ? markers in order; label names the database in error
  // messages.
  std::unique_ptr<TCursor> (*openCursor)(QSqlDatabase& db, const QString& sql,
                                         const QVariantList& bindings,
                                         const QString& label) = nullptr;
  // The parameter naming a database file (a file engine creates a missing
  // file when it opens it; an alias must name one that exists).
  QString databaseFileParam;
  // The most tables one SELECT may name (the engine refuses more); 0 for
  // an engine without such a limit.
  int maxJoinTables = 0;
  // How the engine compares quoted table and column names.
  TNameCase tableNameCase = TNameCase::Sensitive;
  TNameCase fieldNameCase = TNameCase::Sensitive;
  TEngineKind engine = TEngineKind::SQLite;
  // The engine's own name, for messages ("SQLite", "PostgreSQL", ...).
  QString engineLabel;
  // Statements every connection of ours runs right after it opens.
  QStringList sessionStatements;
  // Cursors stream on a connection of their own, which the session opens
  // ahead so that its login is not paid before the first rows.
  bool cursorsOnOwnConnection = false;
  TRowIdentity rowIdentity = TRowIdentity::AllColumns;
  // Time and timestamp values are bound as text, which the engine reads
  // itself: the driver would round what the engine keeps to milliseconds.
  bool timesBoundAsText = false;
  // An UPDATE counts only the rows whose values it changed, so a count of
  // 0 does not mean that the row was not found.
  bool countsChangedRowsOnly = false;
  // The driver is asked for the rows a statement affected only when the
  // statement changes rows (asked after DDL, it complains on stderr).
  bool rowCountOnlyAfterChanges = false;
  // INSERT ... RETURNING and UPDATE ... RETURNING give back the changed
  // row through the driver; without it, a new row's key is the last
  // insert id.
  bool returnsChangedRows = true;
  // The structure component's dialect (Dialects.cpp); the driver's name
  // when empty.
  QString dialect{};
  // The identifier quote the server reported, for a dialect of the table's
  // last row; null when the dialect decides.
  QChar identifierQuote{};
  // The server's version as its client reports it ("15.00.2000"); empty
  // when the driver says none.
  QString serverVersion{};
  // An alias of this driver names at least one of these parameters.
  QStringList oneOfParams{};
  // Parameters an alias of this driver may name besides the required ones.
  QStringList optionalParams{};
  // The facts of one open connection where they depend on the server the
  // driver reached (ODBC): a row of its own, kept for the process's life.
  // nullptr: the row itself holds.
  const TDriverInfo* (*factsOfConnection)(const QSqlDatabase& db) = nullptr;
  // Qt's ODBC driver passes a bound text with its terminating zero counted,
  // which MariaDB's ODBC driver stores (and compares) as a character of the
  // value: such a driver gets text bound as its UTF-8 bytes instead.
  bool textBoundAsBytes = false;
  // The engine reads a range of an ordered result (LIMIT/OFFSET, or the
  // standard's OFFSET..FETCH), so that a view may let rows go and fetch
  // them again; without, a view keeps every row it fetched.
  bool readsRowRanges = true;
  // The statement that gives the key the server made for the row just
  // inserted on this session, where the client library does not (ODBC).
  QString lastInsertIdQuery{};
};

// values as driver binds them (BindableValue for each).
QVariant BindableValue(const QVariant& value, const TDriverInfo* driver);
QVariantList BindableValues(const QVariantList& values, const TDriverInfo* driver);
// Prepares sql on query, binds the values as driver binds them and runs it;
// false when the driver refused (query's lastError says why).
bool ExecBound(QSqlQuery& query, const QString& sql, const QVariantList& bindings,
               const TDriverInfo* driver);

// Whether params name at least one of the driver's oneOfParams (true when
// it has none).
bool NamesOneOfParams(const TDriverInfo& driver, const TParams& params);

// nullptr for an unknown driver name (compared without regard to case).
const TDriverInfo* FindDriver(const QString& name);
// The facts of an open connection: its driver's row, or the row made for
// the server an ODBC connection reached. Raises EDatabaseError for a
// connection of a Qt driver no row names.
const TDriverInfo& DriverOfConnection(const QSqlDatabase& db);
// The row of an engine (there is one for each).
const TDriverInfo& DriverOfEngine(TEngineKind engine);
QStringList DriverNames();
// "host:port" of the server a connection with these parameters reaches
// over the network (as the alias gives it); empty for a database opened
// in-process (SQLite, embedded Firebird) or a server on a local socket.
QString ServerAddress(const TDriverInfo& driver, const TParams& params);

}  // namespace strandix
