#pragma once

#include "api/month_approval.h"
#include "api/worktime_total.h"

#include <QDate>
#include <QMap>

/// The five hour figures of a week or a month: worked, due, balance, leave and sick.
class HourSums
{
public:
    /// Summed over the days that have a total.
    static HourSums of(const QMap<QDate, WorktimeTotal> &totals);
    /// The server's month record once the month has a request: its figures are the ones the
    /// supervisor approves, even when the daily totals add up differently; else the sums.
    static HourSums ofMonth(
        const std::optional<MonthApproval> &approval, const QMap<QDate, WorktimeTotal> &totals);

    double actual() const { return _actual; }
    double target() const { return _target; }
    double overtime() const { return _overtime; }
    double vacation() const { return _vacation; }
    double sick() const { return _sick; }

private:
    HourSums() = default;

    double _actual = 0;
    double _target = 0;
    double _overtime = 0;
    double _vacation = 0;
    double _sick = 0;
};
