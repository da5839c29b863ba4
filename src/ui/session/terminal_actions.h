#pragma once

#include "api/employee.h"
#include "api/user_status.h"
#include "services/punch_action.h"
#include "services/wall_clock_check.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class PasswordVerifier;
class QvException;
class QWidget;
class TerminalServices;
class TerminalSession;

/// What the terminal screen asks of the server for the person at the terminal (Parts 3.1,
/// 3.5, 6.1): the identification by staff number with the login lock and, when required,
/// the employee's password; the bookings "Kommt", "Geht" and "Pause" with the punch guard;
/// the offline queue for a booking the server did not get, and its sending when the
/// connection returns.
///
/// Every server action runs through the session's guard; the results go into the session.
class TerminalActions : public QObject
{
    Q_OBJECT

public:
    /// The lock key shared by all unknown staff numbers.
    static QString unknownNumberKey() { return QStringLiteral("#unbekannt"); }

    /// `dialogParent` is where the password prompt opens.
    TerminalActions(TerminalServices &services, TerminalSession &session, QWidget *dialogParent,
        QObject *parent = nullptr);
    ~TerminalActions() override;

    /// Enter or "Weiter" on the number entry.
    void identify();
    /// A tap on a booking button of the employee view.
    void punch(PunchAction action);
    /// Sends the waiting bookings, if there are any.
    void sendQueue();

    /// The farewell after a booking, "" for none (a break never gets one).
    QString farewell(PunchAction action, const Employee &employee) const;

Q_SIGNALS:
    /// The employee is shown, with the status read at the identification.
    void employeeShown(const Employee &employee, const UserStatus &status);
    /// The server took a booking of the employee; `after` is the status read after it,
    /// none when it could not be read.
    void punchBooked(
        PunchAction action, const Employee &employee, const std::optional<UserStatus> &after);

private:
    using GuardedAction = std::function<QCoro::Task<void>()>;
    struct PunchRequest
    {
        PunchAction action;
        Employee employee;
        QString stamp;
    };

    QCoro::Task<void> _identifyAction(int number);
    QCoro::Task<bool> _askPassword(const Employee &employee);
    QCoro::Task<std::optional<QString>> _checkPassword(Employee employee, QString password);
    QCoro::Task<void> _guardedPunch(PunchAction action, Employee employee, QString stamp);
    QCoro::Task<void> _punchAction();
    void _queuePunch(
        Employee employee, PunchAction action, QString stamp, QvException exception, QString text);

    TerminalServices &_services;
    TerminalSession &_session;
    QPointer<QWidget> _dialogParent;
    WallClockCheck _wallClock;
    std::unique_ptr<PasswordVerifier> _passwords;
    std::optional<PunchRequest> _runningPunch;
};
