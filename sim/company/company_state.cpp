#include "company/company_state.h"

CompanyState::CompanyState(Company company, Clock clock)
    : _company(std::move(company))
    , _clock(std::move(clock))
    , _vacations(_company, _absences)
    , _totals(_company, _stamps, _absences)
{ }

QDateTime CompanyState::now() const
{
    return _clock.now().toTimeZone(_company.zone());
}

void CompanyState::recalculate(const QString &userNr, QDate day)
{
    if (const StaffAccount *account = _company.account(userNr))
        _totals.calculate(*account, day, today());
}
