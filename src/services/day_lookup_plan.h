#pragma once

#include "api/day_detail.h"
#include "api/worktime_total.h"

#include <QDate>
#include <QList>
#include <QMap>

/// Which days of a week or month need which further question to the server, decided from
/// the daily totals already known for the range [from, to).
class DayLookupPlan
{
public:
    static DayLookupPlan of(QDate from, QDate to, const QMap<QDate, WorktimeTotal> &totals);

    /// Monday to Friday without a daily total, in order: asked whether they are working days.
    const QList<QDate> &missingWeekdays() const { return _missingWeekdays; }
    /// Saturdays and Sundays without a daily total, in order.
    const QList<QDate> &weekendDays() const { return _weekendDays; }
    /// Every Monday to Friday and every day whose total is due no hours, ascending.
    const QList<QDate> &holidayCheckDays() const { return _holidayCheckDays; }

    /// The weekend days as days off ("frei").
    QMap<QDate, DayDetail> weekendDetails() const;
    /// The weekend days off with `details` over them: what a panel shows of the range.
    QMap<QDate, DayDetail> withWeekends(const QMap<QDate, DayDetail> &details) const;

private:
    DayLookupPlan() = default;

    QList<QDate> _missingWeekdays;
    QList<QDate> _weekendDays;
    QList<QDate> _holidayCheckDays;
};
