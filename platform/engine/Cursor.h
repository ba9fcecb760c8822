// A forward-only cursor over the rows of one statement. Rows arrive as the
// caller asks for them; nothing ahead is fetched beyond one block.
#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace strandix {

struct TCursorColumn {
  QString name;  // result column name as the engine reports it
  // The kind of value the column holds. Dates and times of the servers
  // arrive as the engine's own text whatever this says: Qt's date types
  // cannot hold all they store (infinity, eras, time zones, microseconds).
  QMetaType::Type type;
  // The driver's own type number (QSqlField::typeID: PostgreSQL type oid, MariaDB
  // field type, Firebird SQL type); -1 when unknown. Tells money, CHAR and DECIMAL
  // apart where the Qt value type cannot.
  int nativeType = -1;
};

class TCursor {
 public:
  virtual ~TCursor() = default;
  virtual const QVector<TCursorColumn>& columns() const = 0;
  // Fills row with the next row; false at the end.
  virtual bool fetch(QVector<QVariant>& row) = 0;
  // Releases the server-side result without reading what is left.
  virtual void close() = 0;
  // Rows handed over so far (for checks of streaming).
  virtual qint64 rowsFetched() const = 0;
  // Says that about rows more rows are wanted now, so that a cursor that
  // fetches in blocks may take them at once.
  virtual void expect(int rows) { (void)rows; }
};

}  // namespace strandix
