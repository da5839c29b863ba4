#pragma once

#include <QColor>
#include <QFrame>

/// A line of a day list: an optional background, a thin bottom line and an optional bar
/// at the left edge.
class PanelRow : public QFrame
{
    Q_OBJECT

public:
    explicit PanelRow(QWidget *parent = nullptr);

    void setFill(const QColor &fill) { _fill = fill; }
    void setBottomLine(const QColor &line) { _line = line; }
    void setBar(const QColor &bar) { _bar = bar; }
    /// Invalid when none is drawn.
    QColor fill() const { return _fill; }
    QColor bar() const { return _bar; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor _fill;
    QColor _line;
    QColor _bar;
};
