/*
 * Draws the column titles of a data grid with the sort mark that MarkOf reports for each section.
 * initStyleOptionForIndex adds the sort arrow and, when several columns sort, the column's place
 * after its title, while MarkWidth gives the extra room a title needs for that mark. A
 * double-click inside a title goes to OnTitleDblClick with the keys held; one near an edge goes to
 * QHeaderView.
 */
#include "platform/ui/qt/GridHeader.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionHeader>

namespace strandix {

TGridHeader::TGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  // Clickable sections let presses on titles reach the view, and highlighting marks the titles of
  // selected columns.
  setSectionsClickable(true);
  setHighlightSections(true);
}

namespace {

// A column's place in the sort, in superscript digits after its title.
QString PlaceText(int place) {
  static const char16_t kDigits[] = u"\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079";
  QString text = QStringLiteral(" ");
  // Each decimal digit of place picks its entry by digit value: place 12 gives a space, then the
  // entry for 1, then the entry for 2. Place is 1 or more here, so every character is a digit from
  // 0 to 9.
  for (const QChar digit : QString::number(place)) text += QChar(kDigits[digit.digitValue()]);
  return text;
}

}  // namespace

TColumnSortMark TGridHeader::Mark(int section) const {
  // With no MarkOf, every section gets place 0, so it gets no arrow and no extra width.
  return MarkOf ? MarkOf(section) : TColumnSortMark();
}

int TGridHeader::MarkWidth(int section) const {
  const TColumnSortMark mark = Mark(section);
  if (mark.place == 0) return 0;
  // Room for the arrow is the mark size plus the header margin. A numbered mark adds the place
  // text's width, measured in a bold copy of the header's font.
  int width = style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, this) +
              style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
  if (mark.numbered) {
    QFont bold = font();
    bold.setBold(true);
    width += QFontMetrics(bold).horizontalAdvance(PlaceText(mark.place));
  }
  return width;
}

void TGridHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
  QHeaderView::initStyleOptionForIndex(option, logicalIndex);
  const TColumnSortMark mark = Mark(logicalIndex);
  if (mark.place == 0) return;
  // As the header of a sorted item view draws an ascending order.
  option->sortIndicator =
      mark.descending ? QStyleOptionHeader::SortUp : QStyleOptionHeader::SortDown;
  // The place goes after the title text. The second column of a sort on "Name" shows "Name", a
  // space, and the entry for 2.
  if (mark.numbered) option->text += PlaceText(mark.place);
}

bool TGridHeader::OnSectionEdge(int x) const {
  // With margin 4 and a section at 100 that is 80 wide, x from 100 to 103 and from 176 to 180 lie
  // on an edge, and x from 104 to 175 do not.
  const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
  const int section = logicalIndexAt(x);
  // An x beyond the last section belongs to no section, so it is on no edge.
  if (section < 0) return false;
  const int left = sectionViewportPosition(section);
  const int right = left + sectionSize(section);
  return x - left < margin || right - x <= margin;
}

void TGridHeader::mouseDoubleClickEvent(QMouseEvent* event) {
  const int x = event->position().toPoint().x();
  const int section = logicalIndexAt(x);
  // Only a set callback, on a title and away from an edge, takes the event. Accepting it and
  // returning keeps QHeaderView from handling it as well.
  if (section >= 0 && OnTitleDblClick && !OnSectionEdge(x)) {
    event->accept();
    OnTitleDblClick(section, event->modifiers());
    return;
  }
  QHeaderView::mouseDoubleClickEvent(event);
}

}  // namespace strandix
