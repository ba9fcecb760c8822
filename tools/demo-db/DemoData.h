// The demo rows: generated from a fixed seed, so every engine receives the
// very same values. Values are QVariants of int, double, bool, QString,
// QDate, QTime, QDateTime and QByteArray; exact decimals are decimal text;
// a null is a null QVariant of the column's kind.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace strandix::demodb {

struct TDemoTable {
  QString name;
  QStringList columns;  // the schema's column order
  QList<QVariantList> rows;
};

// A value set once every row is in: the foreign keys of a table that
// references a table loaded after it (DEPARTMENT.HEAD_EMP_NO).
struct TDemoUpdate {
  QString table;
  QString column;
  QVariant value;
  QString keyColumn;
  QVariant key;
};

struct TDemoData {
  QList<TDemoTable> tables;  // in the order to insert them
  QList<TDemoUpdate> updates;
  const TDemoTable* find(const QString& name) const;
};

// Generated on first use, then shared.
const TDemoData& DemoData();

}  // namespace strandix::demodb
