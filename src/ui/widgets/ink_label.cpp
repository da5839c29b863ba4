/*
 * Paints the QLabel's text itself, using a copy of the palette whose WindowText role is set to its
 * own ink colour, so the label needs no style sheet of its own. setInk repaints only when the
 * colour really changes.
 */
#include "ui/widgets/ink_label.h"

#include <QPainter>
#include <QStyle>

InkLabel::InkLabel(const QString &text, const QColor &ink, QWidget *parent)
    : QLabel(text, parent)
    , _ink(ink)
{ }

void InkLabel::setInk(const QColor &ink)
{
    if (ink == _ink)
        return;
    _ink = ink;
    update();
}

void InkLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, _ink);
    // visualAlignment mirrors left and right in right-to-left layouts; the word-wrap flag is added
    // only when the label wraps.
    int flags = int(QStyle::visualAlignment(layoutDirection(), alignment()));
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    style()->drawItemText(
        &painter, contentsRect(), flags, palette, isEnabled(), text(), QPalette::WindowText);
}
