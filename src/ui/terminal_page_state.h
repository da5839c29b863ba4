#pragma once

#include "api/employee.h"
#include "api/user_status.h"
#include "config/terminal_settings.h"
#include "services/badge_data.h"
#include "services/punch_action.h"
#include "services/terminal_log.h"
#include "ui/session/admin_flow.h"
#include "ui/session/employee_actions.h"
#include "ui/session/terminal_actions.h"
#include "ui/session/terminal_session.h"
#include "ui/terminal_button.h"
#include "ui/terminal_feedback.h"
#include "util/clock.h"

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class ConnectionMonitor;
class KioskMode;
class LoadingMonitor;
class OperationCounters;
class PunchQueue;
class QKeyEvent;
class QWidget;
class SettingsController;
class TerminalServices;

/// The controller of the terminal screen, as the views see it: one object to read and to
/// call, over the objects that do the work.
///
/// - `TerminalServices` (handed in): the running services, started with the screen and
///   released when it ends.
/// - `TerminalSession`: number entry, employee and status, feedback, guard and timers.
/// - `TerminalActions`: identification, password, bookings and the offline queue.
/// - `EmployeeActions`: what is loaded about the employee shown, the panels and the
///   corrections.
/// - `AdminFlow`: PIN gate, administrator menu, setup, settings and start-up check.
///
/// Views read the getters whenever `changed()` is emitted and call the operations. Every
/// server action runs through the session's guard: while it runs, a second action is
/// dropped and the number entry is frozen; its failure becomes the feedback, the error sound
/// and a log line.
class TerminalPageState : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        /// Where the dialogs of the screen (password, PIN, setup, help) open.
        QWidget *dialogParent = nullptr;
        /// The window's kiosk handling; none where the screen has no window of its own.
        KioskMode *kiosk = nullptr;
        /// Ends the application from the administrator menu when there is no kiosk handling.
        std::function<void()> exitApplication;
        /// The settings page behind the PIN; none: the menu offers no "Einstellungen".
        AdminFlow::SettingsPage settingsPage;
        /// The check of the server interface 30 seconds after start; none: no check.
        AdminFlow::StartupCheck startupCheck;
    };

    static constexpr int maxDigits = TerminalSession::maxDigits;
    static constexpr std::chrono::seconds confirmationTime = TerminalSession::confirmationTime;
    static constexpr std::chrono::seconds errorClearTime = TerminalSession::errorClearTime;
    static constexpr std::chrono::seconds loadingSafetyTime = TerminalSession::loadingSafetyTime;
    /// The lock key shared by all unknown staff numbers.
    static QString unknownNumberKey() { return TerminalActions::unknownNumberKey(); }

    /// `services` must outlive the controller; it releases them when it ends.
    TerminalPageState(SettingsController &settings, TerminalServices &services, Options options,
        QObject *parent = nullptr);
    ~TerminalPageState() override;

    /// Starts the session's timers; once, when the screen is first shown.
    void start();
    /// Starts the services and the administration flow; once, right after the first frame,
    /// which needs none of them, and not before the settings have their secrets.
    void startServices();

    TerminalServices &services() { return _services; }
    TerminalSession &session() { return *_session; }
    TerminalActions &actions() { return *_actions; }
    EmployeeActions &employeeActions() { return *_employeeActions; }
    AdminFlow &admin() { return *_admin; }

    // What the views show.
    TerminalSettings settings() const { return _session->settings(); }
    const QString &input() const { return _session->input(); }
    bool inputOverflowed() const { return _session->inputOverflowed(); }
    const std::optional<Employee> &employee() const { return _session->employee(); }
    const std::optional<UserStatus> &status() const { return _session->status(); }
    const QString &photoFile() const { return _session->photoFile(); }
    const QByteArray &photoBytes() const { return _session->photoBytes(); }
    const std::optional<QString> &dayBalance() const { return _session->dayBalance(); }
    const std::optional<QString> &todayNote() const { return _session->todayNote(); }
    const QList<WorktimestampPair> &openPairs() const { return _session->openPairs(); }
    bool correctingPair() const { return _session->correctingPair(); }
    const QList<Workplace> &workplaces() const { return _session->workplaces(); }
    const QString &activeWorkplaceNr() const { return _session->activeWorkplaceNr(); }
    QString activeWorkplaceName() const { return _session->activeWorkplaceName(); }
    bool switchingWorkplace() const { return _session->switchingWorkplace(); }
    bool canPickWorkplace() const { return _session->canPickWorkplace(); }
    const std::optional<TerminalFeedback> &feedback() const { return _session->feedback(); }
    const std::optional<QString> &lastError() const { return _session->lastError(); }
    bool busy() const { return _session->busy(); }
    std::optional<TerminalButton> pendingButton() const { return _session->pendingButton(); }
    bool dimmed() const { return _session->dimmed(); }
    const QDateTime &now() const { return _session->now(); }
    const Clock &clock() const { return _session->clock(); }
    bool nfcActive() const { return _session->nfcActive(); }
    /// The battery level while the battery is low, else none.
    std::optional<int> lowBatteryLevel() const;
    qsizetype queueLength() const;
    /// Remaining and full time of the pending session end, while the countdown is shown.
    std::optional<std::pair<std::chrono::milliseconds, std::chrono::milliseconds>>
    logoutCountdown() const
    {
        return _session->logoutCountdown();
    }
    /// The footer line with the terminal's and the server's version, "" for none.
    QString versionLine() const;

    ConnectionMonitor &connection();
    PunchQueue &queue();
    OperationCounters &counters();
    LoadingMonitor &loading();
    TerminalLog &log();

    // What the views call.
    void appendDigit(const QString &digit) { _session->appendDigit(digit); }
    void backspace() { _session->backspace(); }
    void clearInput() { _session->clearInput(); }
    void identify() { _actions->identify(); }
    void punch(PunchAction action) { _actions->punch(action); }
    void pickWorkplace() { _employeeActions->pickWorkplace(); }
    void correctOpenPair(const WorktimestampPair &pair) { _employeeActions->correctOpenPair(pair); }
    void addPastEntry() { _employeeActions->addPastEntry(); }
    void showPresenceBoard() { _employeeActions->showPresenceBoard(); }
    void showWeek() { _employeeActions->showWeek(); }
    void showMonth() { _employeeActions->showMonth(); }
    void showAccount() { _employeeActions->showAccount(); }
    void resetSession() { _session->resetSession(); }
    void touch() { _session->touch(); }
    void wake() { _session->wake(); }
    void closeFeedback() { _session->closeFeedback(); }
    void openAdminMenu() { _admin->openAdminMenu(); }
    void openConnectionHelp() { _admin->openConnectionHelp(); }
    /// The key handler of the screen (keyboard and badge reader); true when handled.
    bool handleKey(const QKeyEvent &event);

    /// The farewell after a booking, "" for none (a break never gets one).
    QString farewell(PunchAction action, const Employee &employee) const
    {
        return _actions->farewell(action, employee);
    }

Q_SIGNALS:
    void changed();
    /// The second hand moved: only the clock and the logout countdown need redrawing.
    void ticked();

private:
    void _onConnectionChanged();
    /// Reading NFC tokens follows `nfcEnabled` and the readers; the indicator shows it.
    QCoro::Task<void> _syncNfc();
    void _onBadge(const BadgeData &badge);

    SettingsController &_settings;
    TerminalServices &_services;
    TerminalSession *_session;
    TerminalActions *_actions;
    EmployeeActions *_employeeActions;
    AdminFlow *_admin;
    bool _started = false;
};
