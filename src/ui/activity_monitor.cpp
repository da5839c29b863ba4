#include "ui/activity_monitor.h"

#include <QCoreApplication>
#include <QEvent>

ActivityMonitor::ActivityMonitor(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

ActivityMonitor::~ActivityMonitor()
{
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

bool ActivityMonitor::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    // A press that a widget ignores travels up to its parents and is seen again; touching
    // twice restarts the same timers, so no press needs to be told apart.
    if ((type == QEvent::MouseButtonPress || type == QEvent::TouchBegin)
        && watched->isWidgetType()) {
        Q_EMIT touched();
    }
    return false;
}
