#pragma once

#include <QDateTime>

#include <functional>

/// The one source of "now" in the terminal. Services take a Clock so that tests can
/// place the present anywhere (expiry windows, lock times, day changes, the autumn hour).
class Clock
{
public:
    using Source = std::function<QDateTime()>;

    /// The system clock.
    Clock();
    explicit Clock(Source source);

    /// Local wall-clock time of the machine.
    QDateTime now() const;
    QDateTime nowUtc() const;

private:
    Source _source;
};
