/*
 * Sorts the days of a half-open date range by the further server question each needs, using the
 * daily totals already known. It then turns the weekend days without a total into days off, which
 * the server's details can overlay.
 */
#include "services/day_lookup_plan.h"

#include <set>

DayLookupPlan DayLookupPlan::of(QDate from, QDate to, const QMap<QDate, WorktimeTotal> &totals)
{
    DayLookupPlan plan;
    std::set<QDate> toCheck;
    // The loop stops early at an invalid date, and a `from` not before `to` gives an empty plan.
    for (QDate day = from; day.isValid() && day < to; day = day.addDays(1)) {
        // Qt numbers Monday 1 to Sunday 7, so Saturday (6) and Sunday (7) are the weekend.
        const bool weekend = day.dayOfWeek() >= Qt::Saturday;
        const auto total = totals.constFind(day);
        if (total == totals.constEnd())
            (weekend ? plan._weekendDays : plan._missingWeekdays).append(day);
        else if (total->targetHours() == 0)
            toCheck.insert(day);
        if (!weekend)
            toCheck.insert(day);
    }
    // The set has already merged a weekday that also has a zero target into one entry and sorted
    // all days ascending.
    plan._holidayCheckDays = QList<QDate>(toCheck.begin(), toCheck.end());
    return plan;
}

QMap<QDate, DayDetail> DayLookupPlan::weekendDetails() const
{
    QMap<QDate, DayDetail> details;
    for (const QDate day : _weekendDays)
        details.insert(day, DayDetail(QString(), std::nullopt, false));
    return details;
}

QMap<QDate, DayDetail> DayLookupPlan::withWeekends(const QMap<QDate, DayDetail> &details) const
{
    QMap<QDate, DayDetail> shown = weekendDetails();
    // insert(map) overwrites equal keys, so a detail replaces the weekend placeholder for that
    // day.
    shown.insert(details);
    return shown;
}
