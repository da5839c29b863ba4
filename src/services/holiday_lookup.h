#pragma once

#include "api/holiday.h"

#include <QObject>

#include <exception>
#include <optional>

/// One holiday question under way, shared by every lookup of the same day that starts
/// before it is answered. Waiters hold it until `finished` and then read the outcome.
class HolidayLookup : public QObject
{
    Q_OBJECT

public:
    bool isDone() const { return _done; }
    /// The answer once done; rethrows the failure of the fetch.
    std::optional<Holiday> outcome() const;

    void succeed(std::optional<Holiday> holiday);
    void fail(std::exception_ptr error);

Q_SIGNALS:
    void finished();

private:
    bool _done = false;
    std::optional<Holiday> _holiday;
    std::exception_ptr _error;
};
