#include "paint_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

PaintWatch::PaintWatch(QWidget *widget)
    : _widget(widget)
{
    _widget->installEventFilter(this);
}

PaintWatch::~PaintWatch()
{
    _widget->removeEventFilter(this);
}

bool PaintWatch::wait(int timeoutMs)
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

bool PaintWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _widget && event->type() == QEvent::Paint) {
        _painted = true;
    }
    return false;
}
