// TDatabase: a connection by alias, or by driver name plus parameters.
#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

#include "platform/engine/Catalogue.h"
#include "platform/engine/Cursor.h"
#include "platform/engine/EngineErrors.h"
#include "platform/engine/Params.h"
#include "platform/engine/RowChange.h"
#include "platform/engine/Worker.h"

namespace strandix {

struct TDriverInfo;
struct TConnectAttempt;

class TDatabase : public QObject {
  Q_OBJECT
 public:
  explicit TDatabase(QObject* owner = nullptr);
  ~TDatabase() override;

  // The name queries and tables use to find this connection.
  QString DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const QString& name);

  QString AliasName() const { return aliasName_; }
  // Takes the alias's driver name and parameters from the session.
  virtual void SetAliasName(const QString& alias);
  QString DriverName() const { return driverName_; }
  virtual void SetDriverName(const QString& driver);
  TParams& Params() { return params_; }
  const TParams& Params() const { return params_; }

  // Makes this database reach what other reaches: its alias or driver, its
  // parameters and the login given at its prompt, without a prompt of its
  // own (for a second connection that works beside other's).
  void CopyConnectionOf(const TDatabase& other);

  bool LoginPrompt() const { return loginPrompt_; }
  void SetLoginPrompt(bool on) { loginPrompt_ = on; }

  bool Connected() const;
  virtual void SetConnected(bool on);
  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }
  bool IsSQLBased() const;

  // Runs a statement that returns no rows; returns rows affected.
  int ExecSQL(const QString& sql);
  // Runs a statement meant to change one row (RowChange.h) in a
  // transaction of its own: committed when exactly one row changed, else
  // rolled back with EDatabaseError saying how many matched; a server's
  // refusal raises EDBEngineError with its words. what: "Updating ORDERS".
  TRowChangeResult ExecChange(const TRowChange& change, const QString& what);
  // Opens a forward-only streaming cursor on a statement returning rows.
  // what: what the busy indicator says meanwhile ("Opening ORDERS").
  std::unique_ptr<TCursor> OpenCursor(const QString& sql, const QString& what = {});
  // As OpenCursor, with bindings given to the statement's ? markers in order.
  std::unique_ptr<TCursor> OpenCursor(const QString& sql, const QVariantList& bindings,
                                      const QString& what);
  // Runs a statement and hands its rows to take one by one, all in one wait
  // where the connection's work runs, so that work over a whole result (an
  // export) is one indicator with one Cancel. begin gets the columns before
  // the first row; take may say how far it got with ReportProgress; a
  // Cancel stops between two rows and raises EAbort.
  void ForEachRow(const QString& sql, const QVariantList& bindings, const QString& what,
                  const std::function<void(const QVector<TCursorColumn>&)>& begin,
                  const std::function<void(const QVector<QVariant>&)>& take,
                  const TStepReport& onStep);
  // Runs a statement and returns the first value of its first row (null
  // when it returns none), on this connection itself.
  QVariant ReadValue(const QString& sql, const QString& what = {});
  // As ReadValue, with bindings given to the statement's ? markers in order.
  QVariant ReadValue(const QString& sql, const QVariantList& bindings, const QString& what);
  // The catalogue's facts of every user table, and the table names alone.
  QList<TCatalogueTable> ReadCatalogue();
  // Reads the catalogue and hands it to build in the same wait, where the
  // connection's work runs: making the records of many tables takes about
  // as long as reading their facts. build says how far it got with
  // ReportProgress (Worker.h) and may be cancelled between its steps
  // (CancelRequested); onStep is told the steps on the calling thread.
  void ReadCatalogue(const std::function<void(const QList<TCatalogueTable>&)>& build,
                     const TStepReport& onStep);
  QStringList ReadTableNames();
  // One table's facts (ICatalogueReader::readTable); nothing when the
  // database has no table of that name.
  std::optional<TCatalogueTable> ReadCatalogueTable(const QString& tableName);
  // The catalogue reader of this database's driver.
  ICatalogueReader& Catalogue();
  // The underlying Qt connection (open).
  QSqlDatabase& Connection();
  // The driver's row, or once connected the facts of the server reached
  // (an ODBC connection's own row).
  const TDriverInfo* Driver() const;
  // The structure component's dialect: the driver's name, or the one of
  // the server an ODBC connection reached.
  QString DialectName() const;
  // How messages name this database: its alias, else its DatabaseName,
  // else its driver.
  QString DisplayName() const;

 private:
  void connect();
  TConnectAttempt attemptConnect(const QString& user, const QString& password, int limitSeconds);
  // "the server at host:port" for messages; "the database" for a file.
  QString ServerLabel() const;
  void disconnect();
  void checkDatabaseFile(const TDriverInfo& driver) const;
  // errors: the server's errors one by one, where it gave several.
  [[noreturn]] void raiseEngineError(const QString& what, const QString& serverText,
                                     const QList<TEngineError>& errors = {}) const;

  QString databaseName_;
  QString aliasName_;
  QString driverName_;
  TParams params_;
  bool loginPrompt_ = true;
  QString connectionName_;
  QSqlDatabase db_;
  QString sessionPassword_;  // asked once by the login prompt; memory only
  QString sessionUser_;      // the user name given at the login prompt
  std::unique_ptr<ICatalogueReader> catalogue_;
  const TDriverInfo* connectedDriver_ = nullptr;  // the open connection's facts
  // Declared last, so destroyed first: its thread ends before the rest goes.
  TDatabaseWorker worker_;
};

}  // namespace strandix
