#pragma once

#include "api/employee.h"
#include "api/user_status.h"
#include "api/workplace.h"
#include "api/worktimestamp_pair.h"
#include "services/past_entry.h"
#include "services/punch_action.h"
#include "ui/panels/account_panel_presenter.h"
#include "ui/panels/week_table.h"
#include "ui/session/terminal_session.h"
#include "ui/terminal_button.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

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
    /// `dialogParent` is where the dialogs and panels open.
    EmployeeActions(TerminalServices &services, TerminalSession &session, QWidget *dialogParent,
        QObject *parent = nullptr);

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
    /// The workplace picker, then the change to the workplace chosen.
    void pickWorkplace();
    /// The open-punch dialog for that pair, then its end booked.
    void correctOpenPair(const WorktimestampPair &pair);
    /// The past-entry dialog, then the working time booked.
    void addPastEntry();
    /// "Wer ist da?".
    void showPresenceBoard();
    /// "Woche": the current week loaded under the guard, then its panel.
    void showWeek();
    /// "Monat": the month panel, which loads its data itself.
    void showMonth();
    /// "Zeitkonto": a fresh status and the overtime not yet accounted, then the panel.
    void showAccount();

    /// The balance line of a day's total, for the hours worked and over or under the target.
    static QString dayBalanceText(double actualHours, double overtimeHours);

private:
    /// What a panel's first load, under the guard, hands to its opening.
    struct PanelLoad
    {
        Employee employee;
        QDateTime now;
        std::optional<WeekContent> week;
        std::optional<AccountFacts> account;
    };
    QCoro::Task<void> _loadWorkplaces();
    QCoro::Task<void> _loadOpenPairs(Employee employee);
    QCoro::Task<void> _loadActiveWorkplace(UserStatus status);
    QCoro::Task<void> _loadTodayNote(Employee employee);
    QCoro::Task<void> _loadPhoto(Employee employee);
    QCoro::Task<void> _showDayBalance(Employee employee);
    QCoro::Task<void> _changeWorkplace(Workplace workplace);
    QCoro::Task<void> _workplaceChangeAction();
    QCoro::Task<void> _pickWorkplace();
    QCoro::Task<void> _correctOpenPair(WorktimestampPair pair);
    QCoro::Task<void> _finalizeAction();
    QCoro::Task<void> _addPastEntry();
    QCoro::Task<void> _pastEntryAction();
    QCoro::Task<void> _showPresenceBoard();
    /// Runs a panel's first load under the guard with `button` pending; what it loaded while
    /// the same employee is still shown.
    QCoro::Task<std::optional<PanelLoad>> _loadForPanel(
        TerminalButton button, TerminalSession::GuardedAction load);
    QCoro::Task<void> _showWeek();
    QCoro::Task<void> _loadWeekAction();
    QCoro::Task<void> _showMonth();
    QCoro::Task<void> _showAccount();
    QCoro::Task<void> _loadAccountAction();
    void _panelOpened();
    void _panelClosed();

    /// The same employee is still shown.
    bool _isShown(const Employee &employee) const;

    struct WorkplaceChange
    {
        Employee employee;
        QString stampNr;
        Workplace workplace;
    };

    struct Finalize
    {
        Employee employee;
        WorktimestampPair pair;
        QDateTime time;
    };
    struct PastEntryBooking
    {
        Employee employee;
        PastEntry entry;
    };

    TerminalServices &_services;
    TerminalSession &_session;
    QPointer<QWidget> _dialogParent;
    std::optional<WorkplaceChange> _runningChange;
    std::optional<Finalize> _runningFinalize;
    std::optional<PastEntryBooking> _runningPastEntry;
    std::optional<PanelLoad> _panelLoad;
};
