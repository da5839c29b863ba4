#pragma once

#include "company/day_total.h"

#include <QDate>
#include <QHash>
#include <QList>

#include <set>

class AbsenceBook;
class Company;
class StampBook;
struct StaffAccount;

/// Computes day totals from stamps, absences, the work model and the holidays, and keeps
/// the days that have been calculated (the days the server holds a total for). Values are
/// always computed from the current stamps, so a total never lags behind a booking.
class DayTotals
{
public:
    DayTotals(const Company &company, const StampBook &stamps, const AbsenceBook &absences);

    DayTotal compute(const StaffAccount &account, QDate day, QDate today) const;
    /// Calculates and keeps the day. Days without employment and future days get no total;
    /// returns whether the day has one.
    bool calculate(const StaffAccount &account, QDate day, QDate today);
    bool has(const QString &userNr, QDate day) const;
    /// Calculated days, oldest first.
    QList<QDate> days(const QString &userNr) const;

private:
    const Company &_company;
    const StampBook &_stamps;
    const AbsenceBook &_absences;
    QHash<QString, std::set<QDate>> _calculated;
};
