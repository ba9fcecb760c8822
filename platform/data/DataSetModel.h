// TDataSetModel: the grid's table model over a dataset. Columns are the
// visible fields under their display labels; rows are those the dataset has
// fetched, and the view's scrolling fetches the next block from the cursor.
// The model holds no values of its own.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>

#include "platform/data/DataSet.h"

namespace strandix {

class TDataSetModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kDefaultBlockSize = 256;

  explicit TDataSetModel(QObject* parent = nullptr);

  TDataSet* DataSet() const { return dataSet_.data(); }
  void SetDataSet(TDataSet* dataSet);
  int BlockSize() const { return blockSize_; }
  void SetBlockSize(int rows) { blockSize_ = qMax(1, rows); }

  // The field shown in a column (nullptr outside), and the column of a field
  // (-1 when hidden or absent).
  TField* FieldOfColumn(int column) const;
  int ColumnOfField(const TField* field) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 signals:
  // The dataset's current row moved (-1: none).
  void currentRowChanged(int row);

 private:
  void Rebuild();
  void OnRowsAppended(int first, int last);
  void OnRowRemoved(int row);
  void OnRowChanged(int row);
  void OnCurrentRowChanged(int row);

  QPointer<TDataSet> dataSet_;
  QVector<int> columns_;  // field index of each visible column
  int rows_ = 0;
  int currentRow_ = -1;
  int blockSize_ = kDefaultBlockSize;
};

}  // namespace strandix
