/*
 * Flags the widget as painted when its Paint event passes this filter; wait() runs the event loop
 * until that flag is set again after clear().
 */
#include "paint_watch.h"

#include "event_wait.h"

#include <QEvent>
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
    return waitForEvents([this] { return _painted; }, timeoutMs);
}

bool PaintWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _widget && event->type() == QEvent::Paint) {
        _painted = true;
    }
    return false;
}
