/*
 * Fixes the start of counting at construction and raises a counter by one, announcing each change.
 */
#include "services/operation_counters.h"

OperationCounters::OperationCounters(Clock clock, QObject *parent)
    : QObject(parent)
    , _since(clock.now())
{ }

void OperationCounters::_count(int &counter)
{
    ++counter;
    Q_EMIT changed();
}
