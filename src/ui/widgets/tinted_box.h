#pragma once

#include <QColor>
#include <QFrame>

/// A rounded box bordered in one colour and lightly filled with it: the form of banners,
/// notices, pills and badges.
class TintedBox : public QFrame
{
    Q_OBJECT

public:
    explicit TintedBox(QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return _color; }
    /// Opacity of the fill (0 to 1); the border is drawn at full opacity.
    void setFillOpacity(qreal opacity);
    /// A negative radius rounds the ends fully (a pill).
    void setRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _color;
    qreal _fillOpacity = 0.16;
    qreal _radius = 12;
};
