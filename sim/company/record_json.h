#pragma once

#include "company/account_figures.h"

#include <QJsonArray>
#include <QJsonObject>

class CompanyState;
struct AbsenceEntry;
struct CompanyWorkplace;
struct DayTotal;
struct MonthRequest;
struct StaffAccount;
struct StampPair;
struct VacationRequest;

/// The JSON forms of the company's records, with the member names the server uses.
class RecordJson
{
public:
    static QJsonObject pair(const StampPair &pair, const CompanyState &state);
    /// The pairs of one employee, as WTGetWorktimestampPairs lists them.
    static QJsonArray pairsOf(const QList<StampPair> &pairs, const CompanyState &state);
    static QJsonObject total(const DayTotal &total, const MonthRequest *request);
    static QJsonObject absence(const AbsenceEntry &entry);
    static QJsonObject vacationRequest(const VacationRequest &request);
    static QJsonObject monthRequest(const MonthRequest &request, const AccountFigures::Sums &sums);
    static QJsonObject workplace(const CompanyWorkplace &place);
    /// One row of the employee search.
    static QJsonObject summary(const StaffAccount &account);
    /// The answer of GetUsername.
    static QJsonObject details(const StaffAccount &account);
    static QJsonObject employment(const StaffAccount &account, const CompanyState &state);
    /// Presence and day figures (WTGetUserStatus).
    static QJsonObject status(const StaffAccount &account, const CompanyState &state);
    /// The status of no one: what the server answers for the all-ones GUID.
    static QJsonObject emptyStatus();
    /// One row of the presence board.
    static QJsonObject presence(const StaffAccount &account, const CompanyState &state);
};
