#pragma once

#include "api/employee.h"
#include "api/user_status.h"
#include "api/workplace.h"
#include "services/punch_action.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class TerminalServices;
class TerminalSession;

/// What the terminal screen asks of the server for an identified employee beyond the
/// bookings: the facts loaded in the background after the identification (days without a
/// punch-out, the workplace of the running stamp, today's notice, the photo), the day's
/// balance after "Geht", the workplaces offered and the change of the running stamp's
/// workplace.
///
/// A background result is applied only while the same employee is still shown; background
/// loads never show a message. The workplace change runs through the session's guard.
class EmployeeActions : public QObject
{
    Q_OBJECT

public:
    EmployeeActions(
        TerminalServices &services, TerminalSession &session, QObject *parent = nullptr);

    /// The server's workplaces, once at start; a failure keeps the list as it was.
    void loadWorkplaces();
    /// Starts the background loads for the employee just shown.
    void employeeShown(const Employee &employee, const UserStatus &status);
    /// After a booking the server took: the day's balance after "Geht", and the workplace
    /// of the stamp that now runs.
    void punchBooked(
        PunchAction action, const Employee &employee, const std::optional<UserStatus> &after);
    /// Moves the running stamp of the employee shown to that workplace.
    void changeWorkplace(const Workplace &workplace);

    /// The balance line of a day's total, for the hours worked and over or under the target.
    static QString dayBalanceText(double actualHours, double overtimeHours);

private:
    QCoro::Task<void> _loadWorkplaces();
    QCoro::Task<void> _loadOpenPairs(Employee employee);
    QCoro::Task<void> _loadActiveWorkplace(UserStatus status);
    QCoro::Task<void> _loadTodayNote(Employee employee);
    QCoro::Task<void> _loadPhoto(Employee employee);
    QCoro::Task<void> _showDayBalance(Employee employee);
    QCoro::Task<void> _changeWorkplace(Workplace workplace);
    QCoro::Task<void> _workplaceChangeAction();
    /// The same employee is still shown.
    bool _isShown(const Employee &employee) const;

    struct WorkplaceChange
    {
        Employee employee;
        QString stampNr;
        Workplace workplace;
    };

    TerminalServices &_services;
    TerminalSession &_session;
    std::optional<WorkplaceChange> _runningChange;
};
