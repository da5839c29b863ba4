#pragma once

#include "util/clock.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <optional>

/// Values kept for the clock's date. The first insert or `forgetOtherDates` on another date
/// drops all of them: a terminal on the wall for months would otherwise keep every day that
/// any employee ever looked at.
template <typename T>
class TodaysValues
{
public:
    explicit TodaysValues(Clock clock)
        : _clock(std::move(clock))
    { }

    /// The value kept under `key` on the clock's date; none when there is none.
    std::optional<T> value(const QString &key) const
    {
        if (_clock.now().date() != _date)
            return std::nullopt;
        const auto kept = _values.constFind(key);
        return kept == _values.constEnd() ? std::nullopt : std::optional<T>(*kept);
    }

    void insert(const QString &key, T value)
    {
        forgetOtherDates();
        _values.insert(key, std::move(value));
    }

    /// Drops the values once the clock shows another date than when they were kept.
    void forgetOtherDates()
    {
        const QDate today = _clock.now().date();
        if (today == _date)
            return;
        _values.clear();
        _date = today;
    }

private:
    Clock _clock;
    /// The clock's date when `_values` were kept.
    QDate _date;
    QHash<QString, T> _values;
};
