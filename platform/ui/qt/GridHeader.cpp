#include "platform/ui/qt/GridHeader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

namespace strandix {

TGridHeader::TGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setHighlightSections(true);
}

TColumnSortMark TGridHeader::Mark(int section) const {
  return MarkOf ? MarkOf(section) : TColumnSortMark();
}

int TGridHeader::MarkWidth(int section) const {
  const TColumnSortMark mark = Mark(section);
  if (mark.place == 0) return 0;
  int width = style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, this) +
              style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
  if (mark.numbered) width += fontMetrics().horizontalAdvance(QString::number(mark.place)) + 2;
  return width;
}

void TGridHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
  QHeaderView::initStyleOptionForIndex(option, logicalIndex);
  const TColumnSortMark mark = Mark(logicalIndex);
  if (mark.place == 0) return;
  // As the header of a sorted item view draws an ascending order.
  option->sortIndicator =
      mark.descending ? QStyleOptionHeader::SortUp : QStyleOptionHeader::SortDown;
}

void TGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  QHeaderView::paintSection(painter, rect, logicalIndex);
  const TColumnSortMark mark = Mark(logicalIndex);
  if (mark.place == 0 || !mark.numbered || !rect.isValid()) return;
  // The place stands just before the arrow.
  QStyleOptionHeader option;
  initStyleOption(&option);
  initStyleOptionForIndex(&option, logicalIndex);
  option.rect = rect;
  const QRect arrow = style()->subElementRect(QStyle::SE_HeaderArrow, &option, this);
  const QString place = QString::number(mark.place);
  const int width = fontMetrics().horizontalAdvance(place);
  QRect at(arrow.left() - width - 2, rect.top(), width, rect.height());
  if (!arrow.isValid() || arrow.isEmpty())
    at = QRect(rect.right() - width - 4, rect.top(), width, rect.height());
  painter->save();
  painter->setPen(option.palette.color(QPalette::ButtonText));
  painter->drawText(at, Qt::AlignVCenter | Qt::AlignRight, place);
  painter->restore();
}

bool TGridHeader::OnSectionEdge(int x) const {
  const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
  const int section = logicalIndexAt(x);
  if (section < 0) return false;
  const int left = sectionViewportPosition(section);
  const int right = left + sectionSize(section);
  return x - left < margin || right - x <= margin;
}

void TGridHeader::mouseDoubleClickEvent(QMouseEvent* event) {
  const int x = event->position().toPoint().x();
  const int section = logicalIndexAt(x);
  if (section >= 0 && OnTitleDblClick && !OnSectionEdge(x)) {
    event->accept();
    OnTitleDblClick(section, event->modifiers());
    return;
  }
  QHeaderView::mouseDoubleClickEvent(event);
}

}  // namespace strandix
