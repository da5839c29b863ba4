#pragma once

#include "api/employee_summary.h"
#include "api/employee_visibility.h"
#include "api/presence_entry.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class QvApiClient;

/// The server's lists of employees: the search behind the employee list and who is present
/// right now for the presence board.
///
/// Every request goes through the client with the service account. The lists never fail on
/// an answer of unexpected form (they are empty then) and never contain the terminal's own
/// account. All operations throw QvException on failure. The directory keeps no state
/// between calls; it and its client must outlive the operations started on them.
class EmployeeDirectory
{
public:
    explicit EmployeeDirectory(QvApiClient &client);

    /// `SearchUser`.
    QCoro::Task<QList<EmployeeSummary>> searchEmployees(
        EmployeeVisibility visibility = EmployeeVisibility::all, bool worktimeOnly = false);
    /// `GetActiveTimestamps`: the employees with a running stamp, by last name.
    QCoro::Task<QList<PresenceEntry>> presenceBoard();

private:
    /// The row's user number is the service account's.
    bool _isOwnAccount(const QString &userNr) const;

    QvApiClient &_client;
};
