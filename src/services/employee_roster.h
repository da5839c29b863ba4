#pragma once

#include "api/employee_summary.h"
#include "api/user_status.h"
#include "services/employee_sort_column.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

/// What the employee list shows: the employees the server delivered, the statuses loaded for
/// them so far, and from these the visible rows for the search text, the restriction to those
/// in the house and the sort order. No widgets: the list page draws what this yields.
class EmployeeRoster
{
public:
    /// Takes a new server list; the statuses stay until they are cleared.
    void setEmployees(QList<EmployeeSummary> employees) { _employees = std::move(employees); }
    const QList<EmployeeSummary> &employees() const { return _employees; }

    void clearStatuses() { _statuses.clear(); }
    /// The status of the employee with that server number, whichever load it came from.
    void setStatus(const QString &userNr, const UserStatus &status);
    std::optional<UserStatus> status(const QString &userNr) const;

    void setSearch(const QString &text) { _search = text; }
    const QString &search() const { return _search; }
    void setPresentOnly(bool on) { _presentOnly = on; }

    /// A tap on a column: the current column flips its direction, another one becomes the
    /// column, ascending.
    void sortBy(EmployeeSortColumn column);
    EmployeeSortColumn sortColumn() const { return _sortColumn; }
    bool ascending() const { return _ascending; }

    /// The employees matching the search, only those present or on a break while that is
    /// asked for (one without a loaded status drops out), in the sort order.
    QList<EmployeeSummary> visibleRows() const;

    /// Today's hours: with the running stamp while one runs.
    static double todayHours(const UserStatus &status);

private:
    int _presenceRank(const EmployeeSummary &employee) const;
    double _overtime(const EmployeeSummary &employee) const;
    bool _inHouse(const EmployeeSummary &employee) const;
    bool _before(const EmployeeSummary &a, const EmployeeSummary &b) const;

    QList<EmployeeSummary> _employees;
    /// By lower-case server number: the server writes the numbers in either case.
    QHash<QString, UserStatus> _statuses;
    QString _search;
    bool _presentOnly = true;
    EmployeeSortColumn _sortColumn = EmployeeSortColumn::staffNumber;
    bool _ascending = true;
};
