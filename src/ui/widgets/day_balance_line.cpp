/*
 * Builds a tinted row with a clock icon and a wrapping text, and keeps the icon and the tint
 * matched to the theme. The constructor lays out the two labels and colours them once. changeEvent
 * colours them again on every style or palette change, because the icon pixmap is rendered in a
 * single colour.
 */
#include "ui/widgets/day_balance_line.h"

#include "ui/theme/terminal_palette.h"
#include "ui/widgets/terminal_icon.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

DayBalanceLine::DayBalanceLine(QWidget *parent)
    : TintedBox(parent)
    , _icon(new QLabel(this))
    , _text(new QLabel(this))
{
    setObjectName(QStringLiteral("dayBalance"));
    setFillOpacity(0.08);
    _text->setObjectName(QStringLiteral("dayBalanceText"));
    _text->setWordWrap(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(10);
    row->addWidget(_icon);
    row->addWidget(_text, 1);
    _applyColors();
}

void DayBalanceLine::setText(const QString &text)
{
    _text->setText(text);
}

QString DayBalanceLine::text() const
{
    return _text->text();
}

// The pixmap is rendered at the widget's device pixel ratio in the palette's text colour, so a new
// theme needs a new pixmap, not just a repaint.
void DayBalanceLine::_applyColors()
{
    const TerminalPalette palette = TerminalPalette::of(this);
    setColor(palette.outline());
    _icon->setPixmap(TerminalIcon::pixmap(
        QStringLiteral("time-lapse"), palette.text(), QSize(22, 22), devicePixelRatioF()));
}

void DayBalanceLine::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        _applyColors();
    TintedBox::changeEvent(event);
}
