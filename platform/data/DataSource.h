// TDataSource: what a data-aware control is bound to; it names the dataset.
#pragma once

#include <QObject>
#include <QPointer>

#include "platform/data/DataSet.h"

namespace strandix {

class TDataSource : public QObject {
  Q_OBJECT
 public:
  explicit TDataSource(QObject* owner = nullptr) : QObject(owner) {}
  TDataSet* DataSet() const { return dataSet_.data(); }
  void SetDataSet(TDataSet* dataSet) {
    if (dataSet_ == dataSet) return;
    dataSet_ = dataSet;
    emit dataSetChanged(dataSet);
  }

 signals:
  void dataSetChanged(TDataSet* dataSet);

 private:
  QPointer<TDataSet> dataSet_;
};

}  // namespace strandix
