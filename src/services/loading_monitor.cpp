/*
 * Counts nested loads and signals only at the first begin and at the last matching end.
 */
#include "services/loading_monitor.h"

void LoadingMonitor::begin()
{
    if (++_running == 1)
        Q_EMIT changed();
}

void LoadingMonitor::end()
{
    if (_running == 0)
        return;
    if (--_running == 0)
        Q_EMIT changed();
}
