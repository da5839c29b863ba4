#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <QWidget>

/// Notes every paint of one widget.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *widget)
        : _widget(widget)
    {
        _widget->installEventFilter(this);
    }
    ~PaintWatch() override { _widget->removeEventFilter(this); }

    void clear() { _painted = false; }
    /// Runs the event loop until the widget has been painted since clear(). Unlike a test
    /// wait it sleeps only until the next event, so it returns right after that paint.
    bool wait(int timeoutMs = 10000)
    {
        QTimer deadline;
        deadline.setSingleShot(true);
        deadline.start(timeoutMs);
        while (!_painted && deadline.isActive()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return _painted;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _widget && event->type() == QEvent::Paint) {
            _painted = true;
        }
        return false;
    }

private:
    QWidget *_widget;
    bool _painted = false;
};
