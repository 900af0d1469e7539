/*
 * Paints the title strip's pictures with plain strokes and passes mouse enter, leave and click on
 * through callbacks that may be left unset. The glyph given at construction picks the branch of
 * paintEvent and does not change afterwards. A lit window button is a glyph value of its own,
 * whereas the settings, About, zoom and stop pictures choose their colour from the mouse position
 * at each paint.
 */
#include "editor/window/title_strip_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quintaro {

namespace {

const QColor kGlyph(190, 190, 190);
const QColor kGlyphLit(255, 255, 255);
const QColor kCloseLit(196, 43, 28);
const QColor kButtonLit(70, 70, 70);
const QColor kWaiting(255, 140, 0);

}  // namespace

TTitlePicture::TTitlePicture(TTitleGlyph glyph, QWidget* parent) : QAbstractButton(parent), glyph_(glyph) {
  setFocusPolicy(Qt::NoFocus);
  // Qt repaints the widget on mouse enter and leave because of this attribute; the hover colours
  // chosen in paintEvent depend on that repaint.
  setAttribute(Qt::WA_Hover);
  // Mouse events go through the waiting indicator to whatever lies below, so it is never clicked
  // and does not call OnEnter.
  if (glyph == TTitleGlyph::tgWaiting) setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TTitlePicture::enterEvent(QEnterEvent* event) {
  QAbstractButton::enterEvent(event);
  if (OnEnter) OnEnter();
}

void TTitlePicture::leaveEvent(QEvent* event) {
  QAbstractButton::leaveEvent(event);
  if (OnLeave) OnLeave();
}

void TTitlePicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = rect();
  // The vertical centre is fixed, so a taller widget keeps its glyph near the top. The stop square
  // and the waiting disc go by the widget's real rectangle instead.
  const QPointF c(r.width() / 2.0, 9.0);  // the glyphs sit in the strip's 18 pixels
  // Buttons that light themselves (the window buttons have lit pictures of their own).
  const bool hover = underMouse() && (glyph_ == TTitleGlyph::tgSettings || glyph_ == TTitleGlyph::tgAbout ||
                                      glyph_ == TTitleGlyph::tgZoom || glyph_ == TTitleGlyph::tgStop);
  QPen pen(hover ? kGlyphLit : kGlyph, 1.4);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (glyph_) {
    case TTitleGlyph::tgCloseLit:
      p.fillRect(r, kCloseLit);
      p.setPen(QPen(kGlyphLit, 1.6));
      [[fallthrough]];
    case TTitleGlyph::tgClose:
      // Control also arrives here from the lit case, whose white pen must survive; without the
      // test the grey pen would replace it.
      if (glyph_ == TTitleGlyph::tgClose) p.setPen(QPen(kGlyph, 1.6));
      p.drawLine(QPointF(c.x() - 4.5, c.y() - 4.5), QPointF(c.x() + 4.5, c.y() + 4.5));
      p.drawLine(QPointF(c.x() - 4.5, c.y() + 4.5), QPointF(c.x() + 4.5, c.y() - 4.5));
      break;
    case TTitleGlyph::tgMaximizeLit:
      p.fillRect(r, kButtonLit);
      p.setPen(QPen(kGlyphLit, 1.4));
      [[fallthrough]];
    case TTitleGlyph::tgMaximize:
      p.drawRect(QRectF(c.x() - 4.5, c.y() - 4, 9, 8));
      break;
    case TTitleGlyph::tgMinimizeLit:
      p.fillRect(r, kButtonLit);
      p.setPen(QPen(kGlyphLit, 1.6));
      [[fallthrough]];
    case TTitleGlyph::tgMinimize:
      p.drawLine(QPointF(c.x() - 5, c.y() + 3.5), QPointF(c.x() + 5, c.y() + 3.5));
      break;
    case TTitleGlyph::tgSettings: {
      p.drawEllipse(c, 3.6, 3.6);
      for (int i = 0; i < 8; ++i) {
        // Eight rays 45 degrees apart, from radius 4.6 to 6.4, clear of the 3.6 circle. With i = 2
        // the angle is a quarter turn and the ray points straight down, since y grows downwards.
        const double a = i * 3.14159265358979 / 4;
        p.drawLine(QPointF(c.x() + 4.6 * std::cos(a), c.y() + 4.6 * std::sin(a)),
                   QPointF(c.x() + 6.4 * std::cos(a), c.y() + 6.4 * std::sin(a)));
      }
      break;
    }
    case TTitleGlyph::tgAbout:
      p.drawEllipse(c, 6.5, 6.5);
      p.drawLine(QPointF(c.x(), c.y() - 0.8), QPointF(c.x(), c.y() + 3.6));
      // Set after the ring is drawn, so the ring stays hollow and only the dot is filled, in the
      // current hover colour.
      p.setBrush(p.pen().color());
      p.drawEllipse(QPointF(c.x(), c.y() - 3.4), 0.8, 0.8);
      break;
    case TTitleGlyph::tgZoom:
      p.drawEllipse(QPointF(c.x() - 1.5, c.y() - 1.5), 4.5, 4.5);
      p.setPen(QPen(p.pen().color(), 2.0));
      // The handle starts 3.3 pixels right of and below the lens centre, about 4.7 away, just
      // outside the radius of 4.5.
      p.drawLine(QPointF(c.x() + 1.8, c.y() + 1.8), QPointF(c.x() + 5.5, c.y() + 5.5));
      break;
    case TTitleGlyph::tgStop:
      p.fillRect(QRectF(r.width() / 2 - 4, r.height() / 2 - 4, 8, 8), hover ? QColor(240, 80, 60) : QColor(200, 60, 45));
      break;
    case TTitleGlyph::tgWaiting:
      p.setPen(Qt::NoPen);
      p.setBrush(kWaiting);
      p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
      break;
  }
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  // Dragging off the label before letting go cancels the click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick) OnClick();
}

}  // namespace quintaro
