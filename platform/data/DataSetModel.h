// TDataSetModel: the grid's table model over a dataset. Columns are the
// visible fields under their display labels; rows are those the dataset
// knows of (all of them once it knows the total, so that the scroll bar is
// proportional), and the view's scrolling fetches the next block from the
// cursor. A row the dataset does not hold shows empty while its block is
// fetched, after the paint that asked for it. The model holds no values of
// its own.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QTimer>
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
  // Whether the dataset holds row now (reading it costs no database work).
  bool RowAtHand(int row) const;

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
  // Every row moved by delta places (rows came or went above them, see
  // TDataSet::rowsShifted): a view keeps showing the same rows.
  void rowsShifted(int delta);

 private:
  void Rebuild();
  void OnRowsAppended(int first, int last);
  void OnRowRemoved(int row);
  void OnRowChanged(int row);
  void OnCurrentRowChanged(int row);
  void OnRowsLoaded(int first, int last);
  void OnRowsShifted(int delta);
  // A paint asked for a row the dataset does not hold: fetched once the
  // paint is over, with the other rows asked for meanwhile.
  void AskForRow(int row) const;
  void LoadAskedRows();

  QPointer<TDataSet> dataSet_;
  QVector<int> columns_;  // field index of each visible column
  int rows_ = 0;
  int currentRow_ = -1;
  int blockSize_ = kDefaultBlockSize;
  mutable int askedFirst_ = -1;
  mutable int askedLast_ = -1;
  mutable QTimer askTimer_;
};

}  // namespace strandix
