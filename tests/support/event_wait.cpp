/*
 * Runs the event loop until a predicate holds or a single-shot timer runs out; the timer's own
 * event wakes the blocking wait, so the wait never outlasts the deadline.
 */
#include "event_wait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

bool waitForEvents(const std::function<bool()> &done, int timeoutMs)
{
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(timeoutMs);
    while (!done() && deadline.isActive()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Deferred deletes are dispatched here too, so objects released with deleteLater go while
        // waiting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}
