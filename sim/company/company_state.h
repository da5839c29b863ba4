#pragma once

#include "company/absence_book.h"
#include "company/company.h"
#include "company/day_totals.h"
#include "company/month_request_book.h"
#include "company/stamp_book.h"
#include "company/vacation_book.h"
#include "util/clock.h"

/// Everything the stand-in knows at run time: the master data, the books that bookings
/// change, and the clock that says what "now" is (injectable, so tests can place it).
class CompanyState
{
public:
    CompanyState(Company company, Clock clock);
    CompanyState(const CompanyState &) = delete;
    CompanyState &operator=(const CompanyState &) = delete;

    const Company &company() const { return _company; }
    StampBook &stamps() { return _stamps; }
    const StampBook &stamps() const { return _stamps; }
    AbsenceBook &absences() { return _absences; }
    const AbsenceBook &absences() const { return _absences; }
    VacationBook &vacations() { return _vacations; }
    const VacationBook &vacations() const { return _vacations; }
    MonthRequestBook &months() { return _months; }
    const MonthRequestBook &months() const { return _months; }
    DayTotals &totals() { return _totals; }
    const DayTotals &totals() const { return _totals; }

    /// The current time in the company's zone.
    QDateTime now() const;
    QDate today() const { return now().date(); }
    /// Recalculates a day after a booking changed it, as the server does on every stamp.
    void recalculate(const QString &userNr, QDate day);
    /// Replaces the books with saved ones (see `StateFile`) and calculates the days they hold.
    void restore(StampBook stamps, AbsenceBook absences, QList<VacationRequest> vacations,
        MonthRequestBook months);

private:
    Company _company;
    Clock _clock;
    StampBook _stamps;
    AbsenceBook _absences;
    VacationBook _vacations;
    MonthRequestBook _months;
    DayTotals _totals;
};
