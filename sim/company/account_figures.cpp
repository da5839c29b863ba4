/*
 * Adds up an employee's calculated day totals over date ranges. It takes the list of days and each
 * day's total from the state's totals, and month requests from its months. sums() does the adding;
 * month() and balance() only choose the range. notAccounted() walks the days itself so it can skip
 * months that are already accounted.
 */
#include "company/account_figures.h"

#include "company/company_state.h"
#include "company/server_time.h"

AccountFigures::AccountFigures(const CompanyState &state)
    : _state(state)
{ }

AccountFigures::Sums AccountFigures::sums(const StaffAccount &account, QDate from, QDate to) const
{
    Sums sums;
    const QDate today = _state.today();
    for (const QDate day : _state.totals().days(account.userNr)) {
        if (day < from || day >= to)
            continue;
        const DayTotal total = _state.totals().compute(account, day, today);
        sums.actual += total.actual;
        sums.target += total.target;
        sums.overtime += total.overtime;
        sums.vacation += total.vacation;
        sums.sick += total.sick;
        sums.openPairs = sums.openPairs || total.openPair;
        // A day with any critical tag counts as an error day; otherwise a day with any tags counts
        // as a warning day. For example, tags 8 and 14 alone give a warning day, while tags 8 and
        // 3 give an error day.
        bool critical = false;
        for (int tag : total.tags)
            critical = critical || isCritical(tag);
        if (critical)
            ++sums.errorDays;
        else if (!total.tags.isEmpty())
            ++sums.warningDays;
    }
    // The sums are rounded once, after all days are added, not day by day.
    sums.actual = ServerTime::roundHours(sums.actual);
    sums.target = ServerTime::roundHours(sums.target);
    sums.overtime = ServerTime::roundHours(sums.overtime);
    sums.vacation = ServerTime::roundHours(sums.vacation);
    sums.sick = ServerTime::roundHours(sums.sick);
    return sums;
}

AccountFigures::Sums AccountFigures::month(const StaffAccount &account, int year, int month) const
{
    const QDate first(year, month, 1);
    // addMonths carries into the year, so for month 12 the range ends on the first of January of
    // the following year.
    return sums(account, first, first.addMonths(1));
}

double AccountFigures::balance(const StaffAccount &account) const
{
    // The range starts at the earliest date QDate is given here and ends at today, which is
    // excluded. Every calculated day before today therefore counts.
    return ServerTime::roundHours(
        account.overtimeStart + sums(account, QDate(1, 1, 1), _state.today()).overtime);
}

double AccountFigures::notAccounted(const StaffAccount &account) const
{
    double hours = 0;
    const QDate today = _state.today();
    for (const QDate day : _state.totals().days(account.userNr)) {
        if (day >= today)
            continue;
        const MonthRequest *request = _state.months().of(account.userNr, day.year(), day.month());
        // A month with no request at all counts as not accounted, so its days are added.
        if (request && request->state == MonthRequest::accounted)
            continue;
        hours += _state.totals().compute(account, day, today).overtime;
    }
    return ServerTime::roundHours(hours);
}

bool AccountFigures::isCritical(int tag)
{
    return tag != 8 && tag != 14 && tag != 19 && tag != 20 && tag != 22;
}
