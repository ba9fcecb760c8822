// QODBC streams a forward-only result as the driver hands it over, which
// the drivers here do when the connection string asks them to
// (OdbcConnection.cpp). While a result streams, most drivers take no other
// statement on its connection, so a cursor streams on a connection of its
// own unless the server is a database file. A statement is stopped by
// SQLCancel on its own handle, from any thread, which the drivers pass on
// to their servers.
#include <utility>

#include "platform/engine/Drivers.h"
#include "platform/engine/cursors/CursorConnections.h"
#include "platform/engine/cursors/Cursors.h"
#include "platform/engine/cursors/QtCursor.h"
#include "platform/engine/odbc/OdbcApi.h"

namespace strandix {

namespace {

// ODBC's fixed-length character types.
bool IsFixedChar(int odbcType) { return odbcType == SQL_CHAR || odbcType == SQL_WCHAR; }

class TOdbcCursor : public TQtCursor {
 public:
  TOdbcCursor(QSqlDatabase& db, const QString& ownConnection, QSqlQuery prepared,
              const QString& label, std::function<void()> stop)
      : TQtCursor(db, std::move(prepared), label, std::move(stop)), ownConnection_(ownConnection) {
    for (int i = 0; i < columns().size(); ++i)
      if (IsFixedChar(columns()[i].nativeType)) fixedChar_.append(i);
  }
  ~TOdbcCursor() override { close(); }

  void close() override {
    TQtCursor::close();
    if (ownConnection_.isEmpty()) return;
    GiveBackCursorConnection(ownConnection_);
    ownConnection_.clear();
  }

 protected:
  // Closing a result that still streams reads the rest of it first on
  // some drivers: stopped, the rest is not sent.
  void abandonRest(QSqlDatabase&) override {
    const SQLHSTMT statement = OdbcStatementHandle(query());
    if (statement != SQL_NULL_HSTMT) SQLCancel(statement);
  }

  // CHAR values come padded to their length; the program shows and
  // compares them without.
  void adjustRow(QVector<QVariant>& row) override {
    for (int i : fixedChar_) {
      if (row[i].isNull() || row[i].metaType().id() != QMetaType::QString) continue;
      QString text = row[i].toString();
      qsizetype n = text.size();
      while (n > 0 && text.at(n - 1) == u' ') --n;
      if (n != text.size()) row[i] = text.left(n);
    }
  }

 private:
  QString ownConnection_;
  QVector<int> fixedChar_;
};

}  // namespace

std::unique_ptr<TCursor> OpenOdbcCursor(QSqlDatabase& db, const QString& sql,
                                        const QVariantList& bindings, const QString& label) {
  const TDriverInfo& facts = DriverOfConnection(db);
  const bool own = facts.cursorsOnOwnConnection;
  const QString name = own ? TakeCursorConnection(db, label) : QString();
  try {
    QSqlDatabase connection = own ? QSqlDatabase::database(name, false) : db;
    // Prepared, so that the statement has its handle before it runs.
    QSqlQuery prepared =
        TQtCursor::Prepare(connection, sql, BindableValues(bindings, &facts), label);
    std::function<void()> stop = OdbcStatementStop(prepared);
    return std::make_unique<TOdbcCursor>(connection, name, std::move(prepared), label,
                                         std::move(stop));
  } catch (...) {
    if (own) GiveBackCursorConnection(name);
    throw;
  }
}

}  // namespace strandix
