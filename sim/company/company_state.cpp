/*
 * Holds the master data, the clock and the books that bookings change. `_vacations` and `_totals`
 * are built over references to `_company`, `_stamps` and `_absences`, and `restore` moves saved
 * books into those same members. The references therefore stay valid, and every recalculation sees
 * the restored data.
 */
#include "company/company_state.h"

// `_vacations` and `_totals` receive references to members declared before them, so those members
// are already constructed when the references are taken.
CompanyState::CompanyState(Company company, Clock clock)
    : _company(std::move(company))
    , _clock(std::move(clock))
    , _vacations(_company, _absences)
    , _totals(_company, _stamps, _absences)
{ }

QDateTime CompanyState::now() const
{
    // Converting to the company zone makes `today()` the company's local date, not the host's.
    return _clock.now().toTimeZone(_company.zone());
}

void CompanyState::recalculate(const QString &userNr, QDate day)
{
    // An unknown user number is ignored without error.
    if (const StaffAccount *account = _company.account(userNr))
        _totals.calculate(*account, day, today());
}

void CompanyState::restore(StampBook stamps, AbsenceBook absences, QList<VacationRequest> vacations,
    MonthRequestBook months)
{
    // The running book's minimum-pair setting is carried into the loaded book before the loaded
    // book replaces it.
    stamps.setMinimumPair(_stamps.minimumPair());
    _stamps = std::move(stamps);
    _absences = std::move(absences);
    _vacations.restore(std::move(vacations));
    _months = std::move(months);
    // A day holding several pairs is passed more than once; the calculated days are kept in a set,
    // so repeats add nothing.
    for (const StaffAccount &account : _company.accounts()) {
        for (const StampPair &pair : _stamps.pairsOf(account.userNr))
            recalculate(account.userNr, pair.day());
        for (const AbsenceEntry &entry : _absences.of(account.userNr))
            recalculate(account.userNr, entry.day);
    }
}
