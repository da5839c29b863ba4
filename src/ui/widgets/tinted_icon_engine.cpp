/*
 * An icon engine that draws a named terminal icon in a fixed colour at any size asked for, through
 * the cached TerminalIcon pixmaps. Modes other than Normal are made from the normal pixmap by the
 * application style.
 */
#include "ui/widgets/tinted_icon_engine.h"

#include "ui/widgets/terminal_icon.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

TintedIconEngine::TintedIconEngine(QString name, QColor color)
    : _name(std::move(name))
    , _color(color)
{ }

void TintedIconEngine::paint(
    QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state)
{
    // Drawing at the target device's pixel ratio keeps the icon sharp on dense screens; without a
    // device the ratio is 1.
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
}

QPixmap TintedIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

// The state is ignored, so on and off look the same.
QPixmap TintedIconEngine::scaledPixmap(
    const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale)
{
    const QPixmap drawn = TerminalIcon::pixmap(_name, _color, size, scale);
    if (mode == QIcon::Normal)
        return drawn;
    // The same greyed and highlighted looks that an icon made of pixmaps gets from the style.
    QStyleOption option;
    option.palette = QApplication::palette();
    return QApplication::style()->generatedIconPixmap(mode, drawn, &option);
}

QIconEngine *TintedIconEngine::clone() const
{
    return new TintedIconEngine(_name, _color);
}

QString TintedIconEngine::key() const
{
    return QStringLiteral("TintedIconEngine");
}
