// TTable: all rows of one table, with Delete and Edit/Post of exactly the
// current row, found by the table's key or, for a table without one, by the
// engine's row identity. Field types and key come from the catalogue.
#pragma once

#include <QSqlDatabase>
#include <QStringList>

#include "platform/data/DBDataSet.h"
#include "platform/engine/Catalogue.h"

namespace strandix {

struct TDriverInfo;

class TTable : public TDBDataSet {
  Q_OBJECT
 public:
  explicit TTable(QObject* owner = nullptr);
  ~TTable() override;

  QString TableName() const { return tableName_; }
  void SetTableName(const QString& name);
  // The fields that single out a row: the table's primary key, else its
  // first unique index; empty when it has neither (known once open).
  const QStringList& KeyFields() const { return catalogueTable_.keyFields; }
  QString DisplayName() const override;

 protected:
  void OpenCursor() override;
  std::unique_ptr<TCursor> CreateHandle() override;
  quint8 FieldTypeOf(int column, const TCursorColumn& c) const override;
  int HiddenColumnCount() const override { return hiddenColumns_; }
  void InternalPost() override;
  void InternalDelete() override;

 private:
  struct TRowCondition {
    QString sql;            // " WHERE ..." (and the row limit where the engine needs one)
    QVariantList bindings;  // values for its placeholders, in order
  };
  enum class TIdentity { Key, RowId, Ctid, DbKey, AllColumnsLimit, ReadOnly };

  void ReadCatalogue(TDatabase* db);
  TRowCondition ConditionOf(const QVector<QVariant>& row) const;
  // The parameter marker a value of column index is bound to.
  QString Placeholder(int column, const QVariant& value) const;
  QString Quote(const QString& name) const;
  int ColumnOf(const QString& fieldName) const;

  QString tableName_;
  TCatalogueTable catalogueTable_;
  QString driver_;
  const TDriverInfo* driverInfo_ = nullptr;  // set when the table opens
  TIdentity identity_ = TIdentity::Key;
  int hiddenColumns_ = 0;
};

}  // namespace strandix
