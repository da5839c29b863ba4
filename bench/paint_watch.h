#pragma once

#include <QObject>

class QWidget;

/// Notes every paint of one widget.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *widget);
    ~PaintWatch() override;

    void clear() { _painted = false; }
    /// Runs the event loop until the widget has been painted since clear(); returns right
    /// after that paint.
    bool wait(int timeoutMs = 10000);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *_widget;
    bool _painted = false;
};
