/*
 * Draws small deterministic pictures: a TDemoRandom seeded from the caller's seed picks colours,
 * offsets and shape sizes, QPainter draws on a 72 by 72 RGB32 image, and ToPng encodes it to PNG
 * bytes. The same seed always yields the same picture because every random value is drawn in a
 * fixed order. Adding, removing or reordering a single rnd call therefore changes every later
 * picture. Portraits and parts mix the seed in different ways, so they do not share a sequence.
 */
#include "tools/demo-db/DemoImages.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include "tools/demo-db/DemoRandom.h"

namespace strandix::demodb {

namespace {

constexpr int kSize = 72;

QColor RandomColor(TDemoRandom& rnd, int minLightness, int maxLightness) {
  return QColor::fromHsl(rnd.between(0, 359), rnd.between(80, 200),
                         rnd.between(minLightness, maxLightness));
}

QByteArray ToPng(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

void DrawGear(QPainter& p, TDemoRandom& rnd) {
  const int teeth = rnd.between(6, 12);
  const double outer = 30, inner = 23;
  QPainterPath path;
  // The gear outline has twice as many vertices as teeth, alternating radius 30 and 23, each
  // pi/teeth apart; with 6 teeth that is 12 points 30 degrees apart.
  for (int i = 0; i < teeth * 2; ++i) {
    const double angle = M_PI * i / teeth;
    const double r = (i % 2 == 0) ? outer : inner;
    const QPointF pt(kSize / 2.0 + r * std::cos(angle), kSize / 2.0 + r * std::sin(angle));
    if (i == 0)
      path.moveTo(pt);
    else
      path.lineTo(pt);
  }
  path.closeSubpath();
  path.addEllipse(QPointF(kSize / 2.0, kSize / 2.0), 8, 8);
  // OddEvenFill turns the 8-pixel circle inside the outline into a hole.
  path.setFillRule(Qt::OddEvenFill);
  p.drawPath(path);
}

void DrawBox(QPainter& p, TDemoRandom& rnd) {
  const int w = rnd.between(30, 44), h = rnd.between(22, 34), d = rnd.between(8, 14);
  // Centres the box with its depth: for w 40 and d 10 the front face starts at x (72-40-10)/2 =
  // 11, and y is shifted down by d/2 so the top face fits.
  const QPointF o((kSize - w - d) / 2.0, (kSize - h + d) / 2.0);
  p.drawRect(QRectF(o, QSizeF(w, h)));
  const QPointF top[] = {o, o + QPointF(d, -d), o + QPointF(w + d, -d), o + QPointF(w, 0)};
  p.drawPolygon(top, 4);
  const QPointF side[] = {o + QPointF(w, 0), o + QPointF(w + d, -d), o + QPointF(w + d, h - d),
                          o + QPointF(w, h)};
  p.drawPolygon(side, 4);
}

void DrawBolt(QPainter& p, TDemoRandom& rnd) {
  const int len = rnd.between(34, 50);
  const QRectF head(kSize / 2.0 - 12, 8, 24, 10);
  p.drawRect(head);
  const QRectF shaft(kSize / 2.0 - 5, 18, 10, len);
  p.drawRect(shaft);
  // Thread lines every 4 pixels from y 22 to just above the shaft's end at 18 + len, each slanting
  // 2 pixels down.
  for (int y = 22; y < 18 + len; y += 4)
    p.drawLine(QPointF(kSize / 2.0 - 5, y), QPointF(kSize / 2.0 + 5, y + 2));
}

}  // namespace

QByteArray DrawPortraitPng(std::uint64_t seed) {
  TDemoRandom rnd(seed * 7919 + 17);
  QImage image(kSize, kSize, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient background(0, 0, 0, kSize);
  background.setColorAt(0, RandomColor(rnd, 150, 200));
  background.setColorAt(1, RandomColor(rnd, 90, 140));
  p.fillRect(image.rect(), background);
  p.setPen(Qt::NoPen);
  const QColor clothes = RandomColor(rnd, 40, 110);
  p.setBrush(clothes);
  // The ellipse's centre is 6 pixels below the bottom edge, so only its upper part shows, as
  // shoulders.
  p.drawEllipse(QPointF(kSize / 2.0, kSize + 6), 30, 28);
  const QColor skin =
      QColor::fromHsl(rnd.between(15, 35), rnd.between(60, 140), rnd.between(90, 200));
  p.setBrush(skin);
  const double headX = kSize / 2.0 + rnd.between(-3, 3);
  p.drawEllipse(QPointF(headX, 30), 14, 17);
  p.setBrush(RandomColor(rnd, 20, 80));
  // Chord angles are in sixteenths of a degree, so 0 to 180*16 is the upper half of the rectangle,
  // drawn over the head as hair.
  p.drawChord(QRectF(headX - 15, 11, 30, 24), 0, 180 * 16);
  p.end();
  return ToPng(image);
}

QByteArray DrawPartPng(std::uint64_t seed) {
  TDemoRandom rnd(seed * 104729 + 3);
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(QColor::fromHsl(rnd.between(0, 359), 30, 235));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 1.5));
  QLinearGradient metal(0, 0, kSize, kSize);
  metal.setColorAt(0, RandomColor(rnd, 170, 220));
  metal.setColorAt(1, RandomColor(rnd, 60, 120));
  p.setBrush(metal);
  // The shape is chosen after the gradient colours, and each Draw function takes its own further
  // values from the same rnd.
  switch (rnd.between(0, 2)) {
    case 0:
      DrawGear(p, rnd);
      break;
    case 1:
      DrawBox(p, rnd);
      break;
    default:
      DrawBolt(p, rnd);
      break;
  }
  p.end();
  return ToPng(image);
}

}  // namespace strandix::demodb
