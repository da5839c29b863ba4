/*
 * Renders named SVG icons from the resources in a chosen colour. The SVG text is read once per
 * name, its currentColor is replaced, and the result is drawn into a transparent pixmap kept in
 * the global pixmap cache. icon() wraps the same drawing in an icon engine.
 */
#include "ui/widgets/terminal_icon.h"

#include "ui/widgets/tinted_icon_engine.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QtDebug>

namespace {

QString resourcePath(const QString &name)
{
    return QStringLiteral(":/assets/icons/%1.svg").arg(name);
}

/// The SVG texts are read once; tinting only replaces `currentColor`.
const QByteArray &svgSource(const QString &name)
{
    // A file that cannot be opened is stored with empty text, so its warning is printed once.
    static QHash<QString, QByteArray> sources;
    auto found = sources.find(name);
    if (found == sources.end()) {
        QFile file(resourcePath(name));
        QByteArray text;
        if (file.open(QIODevice::ReadOnly)) {
            text = file.readAll();
        } else {
            qWarning().noquote() << QStringLiteral("Symbol fehlt: %1").arg(name);
        }
        found = sources.insert(name, text);
    }
    return found.value();
}

} // namespace

QIcon TerminalIcon::icon(const QString &name, const QColor &color)
{
    return QIcon(new TintedIconEngine(name, color));
}

QPixmap TerminalIcon::pixmap(
    const QString &name, const QColor &color, QSize size, qreal devicePixelRatio)
{
    // Buttons and indicators draw their icons on every paint; the SVG is parsed once per look.
    const QString key = QStringLiteral("qv-icon/%1/%2/%3x%4@%5")
                            .arg(name, color.name(QColor::HexArgb))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(devicePixelRatio);
    QPixmap result;
    if (QPixmapCache::find(key, &result)) {
        return result;
    }
    // The pixmap is sized in device pixels: 24 × 24 at ratio 2 gives 48 × 48, which the ratio
    // draws at 24 logical pixels.
    result = QPixmap(size * devicePixelRatio);
    result.setDevicePixelRatio(devicePixelRatio);
    result.fill(Qt::transparent);
    const QByteArray &source = svgSource(name);
    if (source.isEmpty()) {
        return result;
    }
    QByteArray tinted = source;
    tinted.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(tinted);
    QPainter painter(&result);
    // The colour goes into the SVG without alpha; its alpha comes in through the painter's
    // opacity.
    painter.setOpacity(color.alphaF());
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    QPixmapCache::insert(key, result);
    return result;
}

bool TerminalIcon::exists(const QString &name)
{
    return QFile::exists(resourcePath(name));
}
