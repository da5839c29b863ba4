#pragma once

#include <QColor>
#include <QIconEngine>
#include <QPixmap>
#include <QString>

/// Draws one of the terminal's line icons in one colour, at the size it is asked for and
/// only when it is asked: a screen full of buttons costs nothing until it is painted.
class TintedIconEngine : public QIconEngine
{
public:
    TintedIconEngine(QString name, QColor color);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(
        const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QIconEngine *clone() const override;
    QString key() const override;

private:
    QString _name;
    QColor _color;
};
