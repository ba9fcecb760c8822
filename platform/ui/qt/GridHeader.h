// TGridHeader: the column titles of a data grid. A sorted column carries the
// sort arrow, and in a sort by several columns its place in the sort after
// its title; a double-click on a title (not on the edge between two, which fits the
// column to its contents) is reported with the keys held at that moment.
#pragma once

#include <QHeaderView>
#include <functional>

namespace strandix {

// How a column takes part in the sort: place 0 for none, else from 1.
struct TColumnSortMark {
  int place = 0;
  bool descending = false;
  // More than one column sorts: the place is shown too.
  bool numbered = false;
};

class TGridHeader : public QHeaderView {
 public:
  explicit TGridHeader(QWidget* parent = nullptr);

  // Asked at each paint for the section's mark; none when empty.
  std::function<TColumnSortMark(int section)> MarkOf;
  // A title was double-clicked.
  std::function<void(int section, Qt::KeyboardModifiers modifiers)> OnTitleDblClick;

  // The width a section's title needs beside its text for its mark.
  int MarkWidth(int section) const;

 protected:
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  TColumnSortMark Mark(int section) const;
  // Whether x lies on the edge between two titles.
  bool OnSectionEdge(int x) const;
};

}  // namespace strandix
