/*
 * Builds one employee's day from the work model, the holiday calendar, the day's absence and its
 * stamp pairs, then rounds the figures and attaches tags. `calculate` only records which days hold
 * a total. The figures themselves come from `compute` whenever they are asked for.
 */
#include "company/day_totals.h"

#include "company/absence_book.h"
#include "company/company.h"
#include "company/company_ids.h"
#include "company/server_time.h"
#include "company/stamp_book.h"

namespace {

// Adds a tag only once and keeps insertion order, which is the order `tagText` writes.
void tag(DayTotal &total, int value)
{
    if (!total.tags.contains(value))
        total.tags.append(value);
}

} // namespace

DayTotals::DayTotals(const Company &company, const StampBook &stamps, const AbsenceBook &absences)
    : _company(company)
    , _stamps(stamps)
    , _absences(absences)
{ }

DayTotal DayTotals::compute(const StaffAccount &account, QDate day, QDate today) const
{
    DayTotal total;
    total.userNr = account.userNr;
    total.day = day;
    const WorkModel *model = _company.modelOf(account);
    // A missing work model, or a day outside employment, gives a target of zero.
    const double modelHours = model && account.employedOn(day) ? model->hoursOn(day) : 0;
    double target = modelHours;

    const auto holiday = _company.calendar().on(day);
    if (holiday) {
        // A half holiday halves the target and a full holiday clears it; both are tagged as a
        // holiday.
        target = holiday->half ? target / 2 : 0;
        tag(total, DayTotal::holiday);
    }
    const auto absence = _absences.on(account.userNr, day);
    if (absence) {
        // The absence credits what is left of the target. Example: 8 model hours on a half holiday
        // gives a target of 4; a half absence then credits 2, leaving a target of 2.
        const double credited = absence->half ? target / 2 : target;
        target -= credited;
        total.absenceType = absence->typeName;
        if (absence->kind() == AbsenceEntry::Kind::vacation)
            total.vacation = credited;
        else if (absence->kind() == AbsenceEntry::Kind::sick)
            total.sick = credited;
        // Sickness on a holiday is tagged only when the holiday is a full day.
        if (absence->kind() == AbsenceEntry::Kind::sick && holiday && !holiday->half)
            tag(total, DayTotal::sickOnHoliday);
    }

    for (const StampPair &pair : _stamps.pairsOn(account.userNr, day)) {
        total.manual = total.manual || pair.manual;
        // An open pair adds no hours. It flags `openPair` only on days before today, because a
        // pair open today is an ongoing shift.
        if (pair.isOpen()) {
            if (day < today)
                total.openPair = true;
            continue;
        }
        if (pair.isBreak())
            total.breaks += pair.hours();
        else
            total.actual += pair.hours();
    }

    // Actual and target are rounded first, and overtime is then taken from the rounded values and
    // rounded again, so overtime always equals the shown actual minus the shown target.
    total.actual = ServerTime::roundHours(total.actual);
    total.breaks = ServerTime::roundHours(total.breaks);
    total.target = ServerTime::roundHours(target);
    total.vacation = ServerTime::roundHours(total.vacation);
    total.sick = ServerTime::roundHours(total.sick);
    total.overtime = ServerTime::roundHours(total.actual - total.target);

    if (total.openPair)
        tag(total, DayTotal::notPunchedOut);
    if (total.actual > 0) {
        if (holiday && !holiday->half)
            tag(total, DayTotal::holidayWork);
        // The surcharge applies to work on a full holiday or on a day the model gives no hours,
        // such as a weekend.
        if ((holiday && !holiday->half) || modelHours <= 0)
            tag(total, DayTotal::weekendSurcharge);
        if (absence && absence->kind() == AbsenceEntry::Kind::vacation)
            tag(total, DayTotal::vacationWork);
    }
    // Statutory breaks: 30 minutes beyond six hours of work, 45 beyond nine.
    if ((total.actual > 6 && total.breaks < 0.5) || (total.actual > 9 && total.breaks < 0.75))
        tag(total, DayTotal::legalBreakMissed);
    if (total.actual > 10)
        tag(total, DayTotal::maximumHours);
    // Missing times are flagged only for past days that had a target, no hours and no open pair;
    // an open pair is reported as `notPunchedOut` instead.
    if (day < today && total.target > 0 && total.actual == 0 && !total.openPair)
        tag(total, DayTotal::noTimes);
    return total;
}

bool DayTotals::calculate(const StaffAccount &account, QDate day, QDate today)
{
    // A day outside employment or after today is not added, but an earlier mark is kept, so the
    // return value tells whether that day already had a total.
    if (!account.employedOn(day) || day > today)
        return has(account.userNr, day);
    _calculated[CompanyIds::key(account.userNr)].insert(day);
    return true;
}

bool DayTotals::has(const QString &userNr, QDate day) const
{
    const auto found = _calculated.constFind(CompanyIds::key(userNr));
    return found != _calculated.constEnd() && found->count(day) > 0;
}

QList<QDate> DayTotals::days(const QString &userNr) const
{
    const auto found = _calculated.constFind(CompanyIds::key(userNr));
    if (found == _calculated.constEnd())
        return {};
    // `std::set` keeps the dates ascending, which gives the oldest-first order.
    return QList<QDate>(found->cbegin(), found->cend());
}
