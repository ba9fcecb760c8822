/*
 * Paints the tree's state pictures and arrow glyphs as vector drawings. Each picture is a drawing
 * function on a 16 x 16 design box, which Painted wraps in an icon engine that scales the box to
 * whatever rectangle the icon must fill. Most shape functions take a fill-and-line colour pair, so
 * one shape gives both a coloured form and a grey form that HiddenStroke crosses out.
 * StandardStateImages lists the pictures in the fixed order that state indexes refer to.
 */
#include "components/browse/StateIcons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace strandix {

namespace {

// Every picture is drawn in a 16 x 16 design box.
using TDraw = void (*)(QPainter&);

class TPaintedIconEngine : public QIconEngine {
 public:
  explicit TPaintedIconEngine(TDraw draw) : draw_(draw) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.topLeft());
    // Scaling maps the design box onto rect: at 32 x 32 each design unit is two pixels, so a line
    // at 2.5 lands at 5.
    painter->scale(rect.width() / 16.0, rect.height() / 16.0);
    // Disabled icons are the same drawing at 40 percent opacity. The state argument is ignored, so
    // on and off icons look alike.
    if (mode == QIcon::Disabled) painter->setOpacity(0.4);
    draw_(*painter);
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap result(size);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return result;
  }

  QIconEngine* clone() const override { return new TPaintedIconEngine(draw_); }

 private:
  TDraw draw_;
};

// Takes a plain function pointer, and only lambdas without captures convert to one. So the
// drawings below name their colours as file-level constants rather than capturing them.
QIcon Painted(TDraw draw) { return QIcon(new TPaintedIconEngine(draw)); }

struct TColors {
  QColor fill;
  QColor line;
};

// Each pair is a shape's fill colour and its outline colour; kGrey serves every hidden form.
const TColors kBlue{QColor(0x4a, 0x86, 0xc8), QColor(0x24, 0x52, 0x86)};
const TColors kPurple{QColor(0x8a, 0x5c, 0xc4), QColor(0x55, 0x2e, 0x88)};
const TColors kGold{QColor(0xf0, 0xc0, 0x30), QColor(0x8a, 0x62, 0x00)};
const TColors kGreen{QColor(0x3d, 0xa3, 0x4f), QColor(0x1f, 0x6b, 0x2c)};
const TColors kGrey{QColor(0xc4, 0xc4, 0xc4), QColor(0x8c, 0x8c, 0x8c)};

QPen Line(const QColor& color, qreal width = 1.0) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The mark of everything hidden: a red stroke across the faded picture.
void HiddenStroke(QPainter& p) {
  p.setPen(Line(QColor(0xc8, 0x28, 0x28), 1.8));
  // Drawn after the shape, the stroke runs from lower left to upper right across the design box.
  p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 2.5));
}

void CheckBox(QPainter& p) {
  p.setPen(Line(QColor(0x33, 0x55, 0x80)));
  p.setBrush(Qt::white);
  p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
}

void Checked(QPainter& p) {
  CheckBox(p);
  p.setPen(Line(QColor(0x1a, 0x7a, 0x2a), 2.0));
  p.setBrush(Qt::NoBrush);
  QPainterPath tick;
  tick.moveTo(4.8, 8.2);
  tick.lineTo(7.0, 10.6);
  tick.lineTo(11.4, 5.2);
  p.drawPath(tick);
}

void Unchecked(QPainter& p) { CheckBox(p); }

// A plain field: one cell of a row.
void PlainField(QPainter& p, const TColors& c) {
  p.setPen(Line(c.line));
  p.setBrush(c.fill);
  p.drawRoundedRect(QRectF(1.5, 4.5, 13, 7), 1.5, 1.5);
  p.setPen(Line(Qt::white, 1.2));
  p.drawLine(QPointF(4, 8), QPointF(12, 8));
}

// A foreign-key field: a reference from this row to a master row.
void ForeignField(QPainter& p, const TColors& c) {
  p.setPen(Line(c.line, 1.0));
  p.setBrush(c.fill);
  p.drawEllipse(QPointF(3.6, 8), 2.2, 2.2);
  // The shaft uses the fill colour as its pen, two units wide, so it joins the circle to the arrow
  // head drawn next.
  p.setPen(Line(c.fill, 2.0));
  p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
  QPainterPath head;
  head.moveTo(9.2, 3.8);
  head.lineTo(14.5, 8);
  head.lineTo(9.2, 12.2);
  head.closeSubpath();
  p.setPen(Line(c.line, 1.0));
  p.setBrush(c.fill);
  p.drawPath(head);
}

// A primary-key field: a key.
void PrimaryField(QPainter& p, const TColors& c) {
  p.setPen(Line(c.line, 1.0));
  p.setBrush(c.fill);
  QPainterPath key;
  key.addEllipse(QPointF(4.8, 8), 3.3, 3.3);
  key.addRect(QRectF(7.6, 6.9, 7, 2.2));
  key.addRect(QRectF(11.2, 9.1, 1.6, 2.2));
  key.addRect(QRectF(13.0, 9.1, 1.5, 1.6));
  // Winding fill and simplified() merge the ring and the three bars into one outline, so the pen
  // does not draw edges where they overlap. The white hole is drawn afterwards, on top.
  key.setFillRule(Qt::WindingFill);
  p.drawPath(key.simplified());
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(4.2, 8), 1.1, 1.1);
}

// A link field, referenced by another table: two chain links.
void LinkField(QPainter& p, const TColors& c) {
  p.setBrush(Qt::NoBrush);
  // Each link is stroked twice on the same path: first a wide line-colour stroke, then a narrower
  // fill-colour stroke over it. This leaves a fill-coloured ring edged in the line colour.
  p.setPen(Line(c.line, 2.6));
  p.drawRoundedRect(QRectF(1.8, 5.4, 7.4, 5.2), 2.6, 2.6);
  p.drawRoundedRect(QRectF(6.8, 5.4, 7.4, 5.2), 2.6, 2.6);
  p.setPen(Line(c.fill, 1.2));
  p.drawRoundedRect(QRectF(1.8, 5.4, 7.4, 5.2), 2.6, 2.6);
  p.drawRoundedRect(QRectF(6.8, 5.4, 7.4, 5.2), 2.6, 2.6);
}

void Folder(QPainter& p) {
  p.setPen(Line(QColor(0x9a, 0x72, 0x10)));
  p.setBrush(QColor(0xe8, 0xb9, 0x3c));
  QPainterPath back;
  back.moveTo(1.5, 4.0);
  back.lineTo(6.0, 4.0);
  back.lineTo(7.5, 5.5);
  back.lineTo(14.5, 5.5);
  back.lineTo(14.5, 13.0);
  back.lineTo(1.5, 13.0);
  back.closeSubpath();
  p.drawPath(back);
  p.setBrush(QColor(0xf7, 0xd6, 0x74));
  p.drawRect(QRectF(1.5, 7.0, 13, 6));
}

// The reference constraint: a sheet with its text.
void Constraint(QPainter& p) {
  p.setPen(Line(QColor(0x5a, 0x6e, 0x84)));
  p.setBrush(QColor(0xf4, 0xf7, 0xfa));
  QPainterPath sheet;
  sheet.moveTo(3.5, 1.5);
  sheet.lineTo(10.0, 1.5);
  sheet.lineTo(12.5, 4.0);
  sheet.lineTo(12.5, 14.5);
  sheet.lineTo(3.5, 14.5);
  sheet.closeSubpath();
  p.drawPath(sheet);
  p.drawLine(QPointF(10.0, 1.5), QPointF(10.0, 4.0));
  p.drawLine(QPointF(10.0, 4.0), QPointF(12.5, 4.0));
  p.setPen(Line(QColor(0x4a, 0x86, 0xc8), 1.0));
  for (qreal y : {6.5, 9.0, 11.5}) p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
}

void Table(QPainter& p, const TColors& c) {
  const QRectF frame(1.5, 2.5, 13, 11);
  // The body and header band are filled without a pen first, so the frame and grid lines drawn
  // afterwards sit on top of the fills.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRect(frame);
  p.setBrush(c.fill);
  p.drawRect(QRectF(1.5, 2.5, 13, 3));
  p.setPen(Line(c.line));
  p.setBrush(Qt::NoBrush);
  p.drawRect(frame);
  p.drawLine(QPointF(1.5, 5.5), QPointF(14.5, 5.5));
  p.drawLine(QPointF(1.5, 9.5), QPointF(14.5, 9.5));
  p.drawLine(QPointF(6.0, 5.5), QPointF(6.0, 13.5));
  p.drawLine(QPointF(10.0, 5.5), QPointF(10.0, 13.5));
}

void Arrow(QPainter& p, bool up) {
  p.setPen(Line(QColor(0x20, 0x20, 0x20)));
  p.setBrush(QColor(0x30, 0x30, 0x30));
  QPainterPath arrow;
  // Only the y values change, mirrored about y = 8: the up arrow's 2, 8.5 and 14 become 14, 7.5
  // and 2 for the down arrow.
  const qreal tip = up ? 2.0 : 14.0;
  const qreal base = up ? 8.5 : 7.5;
  const qreal tail = up ? 14.0 : 2.0;
  arrow.moveTo(8, tip);
  arrow.lineTo(14, base);
  arrow.lineTo(10.2, base);
  arrow.lineTo(10.2, tail);
  arrow.lineTo(5.8, tail);
  arrow.lineTo(5.8, base);
  arrow.lineTo(2, base);
  arrow.closeSubpath();
  p.drawPath(arrow);
}

}  // namespace

QList<QIcon> StandardStateImages() {
  // Fifteen entries. Index 0 is an empty icon, then checked and unchecked, then each field kind
  // and the table, each with its hidden form at the very next index, plus folder and constraint.
  return {
      QIcon(),
      Painted(Checked),
      Painted(Unchecked),
      Painted([](QPainter& p) { PlainField(p, kBlue); }),
      Painted([](QPainter& p) { PlainField(p, kGrey), HiddenStroke(p); }),
      Painted([](QPainter& p) { ForeignField(p, kPurple); }),
      Painted([](QPainter& p) { ForeignField(p, kGrey), HiddenStroke(p); }),
      Painted([](QPainter& p) { PrimaryField(p, kGold); }),
      Painted([](QPainter& p) { PrimaryField(p, kGrey), HiddenStroke(p); }),
      Painted([](QPainter& p) { LinkField(p, kGreen); }),
      Painted([](QPainter& p) { LinkField(p, kGrey), HiddenStroke(p); }),
      Painted(Folder),
      Painted(Constraint),
      Painted([](QPainter& p) { Table(p, kBlue); }),
      Painted([](QPainter& p) { Table(p, kGrey), HiddenStroke(p); }),
  };
}

QIcon UpGlyph() {
  return Painted([](QPainter& p) { Arrow(p, true); });
}

QIcon DownGlyph() {
  return Painted([](QPainter& p) { Arrow(p, false); });
}

}  // namespace strandix
