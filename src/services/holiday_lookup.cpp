/*
 * Holds the single outcome of a shared holiday fetch. succeed or fail records the outcome, marks
 * the lookup done and emits finished for the waiters.
 */
#include "services/holiday_lookup.h"

std::optional<Holiday> HolidayLookup::outcome() const
{
    if (_error)
        std::rethrow_exception(_error);
    return _holiday;
}

void HolidayLookup::succeed(std::optional<Holiday> holiday)
{
    _holiday = std::move(holiday);
    _done = true;
    Q_EMIT finished();
}

void HolidayLookup::fail(std::exception_ptr error)
{
    _error = std::move(error);
    _done = true;
    Q_EMIT finished();
}
