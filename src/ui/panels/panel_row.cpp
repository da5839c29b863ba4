/*
 * Paints a list row's optional fill, 4-pixel left bar and 1-pixel bottom line, each only when its
 * colour is valid, then the frame on top.
 */
#include "ui/panels/panel_row.h"

#include <QPainter>

PanelRow::PanelRow(QWidget *parent)
    : QFrame(parent)
{ }

void PanelRow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (_fill.isValid())
        painter.fillRect(rect(), _fill);
    if (_bar.isValid())
        painter.fillRect(QRect(0, 0, 4, height()), _bar);
    if (_line.isValid())
        painter.fillRect(QRect(0, height() - 1, width(), 1), _line);
    QFrame::paintEvent(event);
}
