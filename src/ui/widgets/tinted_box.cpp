/*
 * Paints a rounded rectangle with a one-pixel border in the chosen colour and a fill of the same
 * colour at a set opacity; each setter repaints.
 */
#include "ui/widgets/tinted_box.h"

#include <QPainter>
#include <QPainterPath>

TintedBox::TintedBox(QWidget *parent)
    : QFrame(parent)
{ }

void TintedBox::setColor(const QColor &color)
{
    _color = color;
    update();
}

void TintedBox::setFillOpacity(qreal opacity)
{
    _fillOpacity = opacity;
    update();
}

void TintedBox::setRadius(qreal radius)
{
    _radius = radius;
    update();
}

void TintedBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the antialiased border inside the widget; a negative radius gives
    // half the height, 18.5 for a 38-pixel box.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = _radius < 0 ? area.height() / 2 : _radius;
    QColor fill = _color;
    fill.setAlphaF(_fillOpacity);
    painter.setPen(QPen(_color, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(area, radius, radius);
}
