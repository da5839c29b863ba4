/*
 * Computes the five hour figures in one of two ways: by summing the daily worktime totals, or, for
 * a month with a request, by taking the server's approved month figures directly.
 */
#include "services/hour_sums.h"

HourSums HourSums::of(const QMap<QDate, WorktimeTotal> &totals)
{
    HourSums sums;
    for (const WorktimeTotal &total : totals) {
        sums._actual += total.actualHours();
        sums._target += total.targetHours();
        sums._overtime += total.overtimeHours();
        sums._vacation += total.vacationHours();
        sums._sick += total.sickHours();
    }
    return sums;
}

HourSums HourSums::ofMonth(
    const std::optional<MonthApproval> &approval, const QMap<QDate, WorktimeTotal> &totals)
{
    // An approval without a request number counts as no approval, so the summed daily totals are
    // used.
    if (!approval || approval->requestNr().isEmpty())
        return of(totals);
    HourSums sums;
    sums._actual = approval->actualHours();
    sums._target = approval->targetHours();
    sums._overtime = approval->overtimeHours();
    sums._vacation = approval->vacationHours();
    sums._sick = approval->sickHours();
    return sums;
}
