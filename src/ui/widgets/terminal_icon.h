#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

/// The terminal's own line icons (`:/assets/icons/{name}.svg`, 24 × 24, drawn in
/// `currentColor`), tinted with a palette colour at the moment they are drawn.
///
/// An unknown name gives an empty icon and a debug line, never a crash: a missing picture
/// must not stop a booking.
class TerminalIcon
{
public:
    static QIcon icon(const QString &name, const QColor &color);
    /// Rendered at `size` logical pixels for a screen of `devicePixelRatio`.
    static QPixmap pixmap(
        const QString &name, const QColor &color, QSize size, qreal devicePixelRatio = 1.0);
    /// True when an icon of that name is part of the build.
    static bool exists(const QString &name);
};
