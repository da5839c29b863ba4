#pragma once

#include <QDate>

class CompanyState;
struct StaffAccount;

/// Sums over an employee's day totals: the balance, the week, a month.
class AccountFigures
{
public:
    struct Sums
    {
        double actual = 0;
        double target = 0;
        double overtime = 0;
        double vacation = 0;
        double sick = 0;
        int warningDays = 0; // days with hints only
        int errorDays = 0; // days with a critical warning
        bool openPairs = false; // a forgotten punch-out lies in the range
    };

    explicit AccountFigures(const CompanyState &state);

    /// Calculated days in [from, to).
    Sums sums(const StaffAccount &account, QDate from, QDate to) const;
    Sums month(const StaffAccount &account, int year, int month) const;
    /// The overtime balance up to yesterday, including the balance carried into the history.
    double balance(const StaffAccount &account) const;
    /// Overtime of days in months that have not been accounted yet.
    double notAccounted(const StaffAccount &account) const;
    static bool isCritical(int tag);

private:
    const CompanyState &_state;
};
