// Double-clicks a person makes on a data grid: on a cell of the current row
// and on a column's title, with the keys held meanwhile.
#pragma once

#include <QtTest/qtest.h>

#include <QHeaderView>

#include "platform/data/DataSet.h"
#include "platform/ui/qt/DBGrid.h"

namespace strandix {

// The grid column of the dataset's field at fieldIndex; -1 when hidden.
inline int GridColumnOfField(TDBGrid* grid, int fieldIndex) {
  TDataSet* dataSet = grid->Model()->DataSet();
  if (!dataSet || fieldIndex < 0 || fieldIndex >= dataSet->FieldCount()) return -1;
  return grid->Model()->ColumnOfField(dataSet->Fields(fieldIndex));
}

inline void DblClickCell(TDBGrid* grid, int fieldIndex, Qt::KeyboardModifiers keys = {}) {
  const int row = grid->Model()->DataSet()->RecNo() - 1;
  const QModelIndex cell = grid->Model()->index(row, GridColumnOfField(grid, fieldIndex));
  grid->scrollTo(cell);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, keys, grid->visualRect(cell).center());
}

inline void DblClickTitle(TDBGrid* grid, int fieldIndex, Qt::KeyboardModifiers keys = {}) {
  const int column = GridColumnOfField(grid, fieldIndex);
  grid->scrollTo(grid->Model()->index(qMax(0, grid->Model()->DataSet()->RecNo() - 1), column));
  QHeaderView* header = grid->horizontalHeader();
  const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                      header->height() / 2);
  QTest::mouseDClick(header->viewport(), Qt::LeftButton, keys, middle);
}

}  // namespace strandix
