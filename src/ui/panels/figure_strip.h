#pragma once

#include "ui/panels/figure.h"

#include <QFrame>
#include <QList>

/// A row of big figures on a dark box, sharing the width equally. The box stays dark in a
/// light theme, so its ink is always light there.
class FigureStrip : public QFrame
{
    Q_OBJECT

public:
    /// The fixed box colour in a light theme.
    static QColor lightThemeBox() { return QColor::fromRgba(0xFF1A1A1A); }

    explicit FigureStrip(QWidget *parent = nullptr);

    /// Replaces the figures; an empty list hides the strip.
    void setFigures(const QList<Figure> &figures);
    /// The colour of the box and of its ink under the current theme.
    QColor boxColour() const;
    QColor ink() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QWidget *> _cells;
};
