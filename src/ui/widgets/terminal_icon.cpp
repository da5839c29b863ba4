#include "ui/widgets/terminal_icon.h"

#include <QFile>
#include <QHash>
#include <QPainter>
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
    QIcon result;
    for (const int side : { 16, 24, 32, 48, 64, 96 }) {
        result.addPixmap(pixmap(name, color, QSize(side, side)));
    }
    return result;
}

QPixmap TerminalIcon::pixmap(
    const QString &name, const QColor &color, QSize size, qreal devicePixelRatio)
{
    QPixmap result(size * devicePixelRatio);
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
    painter.setOpacity(color.alphaF());
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return result;
}

bool TerminalIcon::exists(const QString &name)
{
    return QFile::exists(resourcePath(name));
}
