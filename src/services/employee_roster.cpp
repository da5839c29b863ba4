/*
 * Keeps the employee list, their statuses by lower-cased user number, the search text, the
 * presence filter and the sort state. visibleRows computes the rows from all of these on every
 * call. Presence and overtime sorting and the presence filter read statuses through status(). An
 * employee without a status therefore ranks last by presence, counts as zero overtime and is not
 * in the house.
 */
#include "services/employee_roster.h"

#include <algorithm>

void EmployeeRoster::setStatus(const QString &userNr, const UserStatus &status)
{
    // Lower-casing here and in status() makes "AB1" and "ab1" the same employee.
    _statuses.insert(userNr.toLower(), status);
}

std::optional<UserStatus> EmployeeRoster::status(const QString &userNr) const
{
    const auto found = _statuses.constFind(userNr.toLower());
    if (found == _statuses.constEnd())
        return std::nullopt;
    return *found;
}

void EmployeeRoster::sortBy(EmployeeSortColumn column)
{
    if (column == _sortColumn) {
        _ascending = !_ascending;
        return;
    }
    _sortColumn = column;
    _ascending = true;
}

double EmployeeRoster::todayHours(const UserStatus &status)
{
    return status.hasOpenStamp() ? status.totalHoursDayWithCurrent() : status.totalHoursDay();
}

int EmployeeRoster::_presenceRank(const EmployeeSummary &employee) const
{
    const std::optional<UserStatus> known = status(employee.userNr());
    // Without a status, rank 3 sorts the employee after present (0), on a break (1) and absent
    // (2).
    if (!known)
        return 3;
    switch (known->presenceState()) {
    case PresenceState::present:
        return 0;
    case PresenceState::onBreak:
        return 1;
    case PresenceState::absent:
        return 2;
    case PresenceState::unknown:
        break;
    }
    return 3;
}

double EmployeeRoster::_overtime(const EmployeeSummary &employee) const
{
    const std::optional<UserStatus> known = status(employee.userNr());
    return known ? known->overtimeHours() : 0;
}

bool EmployeeRoster::_inHouse(const EmployeeSummary &employee) const
{
    // Ranks 0 and 1, present or on a break, count as in the house.
    return _presenceRank(employee) <= 1;
}

bool EmployeeRoster::_before(const EmployeeSummary &a, const EmployeeSummary &b) const
{
    switch (_sortColumn) {
    case EmployeeSortColumn::staffNumber:
        return a.persnr() < b.persnr();
    case EmployeeSortColumn::name:
        // Names and login names compare case-insensitively through lower-casing.
        return a.fullName().toLower() < b.fullName().toLower();
    case EmployeeSortColumn::loginName:
        return a.username().toLower() < b.username().toLower();
    case EmployeeSortColumn::presence:
        return _presenceRank(a) < _presenceRank(b);
    case EmployeeSortColumn::overtime:
        break;
    }
    // The overtime column falls through to overtime order, with a missing status counting as 0
    // hours.
    return _overtime(a) < _overtime(b);
}

QList<EmployeeSummary> EmployeeRoster::visibleRows() const
{
    QList<EmployeeSummary> rows;
    for (const EmployeeSummary &employee : _employees) {
        if (employee.matches(_search) && (!_presentOnly || _inHouse(employee)))
            rows.append(employee);
    }
    // Stable: equal rows keep the server's order in both directions.
    std::stable_sort(
        rows.begin(), rows.end(), [this](const EmployeeSummary &a, const EmployeeSummary &b) {
            // Descending order swaps the arguments rather than negating the result. This keeps the
            // comparison a strict ordering, so equal rows keep their order.
            return _ascending ? _before(a, b) : _before(b, a);
        });
    return rows;
}
