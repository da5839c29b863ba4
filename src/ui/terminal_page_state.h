#pragma once

#include "api/employee.h"
#include "api/user_status.h"
#include "config/terminal_settings.h"
#include "services/login_lock.h"
#include "services/punch_action.h"
#include "services/terminal_log.h"
#include "ui/terminal_button.h"
#include "ui/terminal_feedback.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ConnectionMonitor;
class EmployeePhotoStore;
class Heartbeat;
class KioskMode;
class LoadingMonitor;
class BatteryWatch;
class OperationCounters;
class PasswordVerifier;
class PunchQueue;
class PunchService;
class QKeyEvent;
class QvApiClient;
class QvException;
class QWidget;
class SettingsController;
class SoundService;
class UpdateCheck;
class WallClockCheck;
struct HeartbeatState;
struct VersionInfo;

/// The controller of the terminal screen: the session of one employee at the terminal
/// (number entry, identification, bookings, refusals and the offline queue), its timers, and
/// the services that live as long as the screen.
///
/// Views read the getters whenever `changed()` is emitted and call the operations. Every
/// server action runs through one guard: while it runs, a second action is dropped and the
/// number entry is frozen; its failure becomes the feedback, the error sound and a log line.
class TerminalPageState : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        Clock clock;
        /// Where the dialogs of the screen (password, PIN, setup, help) open.
        QWidget *dialogParent = nullptr;
        /// The window's kiosk handling; none where the screen has no window of its own.
        KioskMode *kiosk = nullptr;
        /// Ends the application from the administrator menu when there is no kiosk handling.
        std::function<void()> exitApplication;
        /// The connection test's limits and clock (tests shorten them).
        std::chrono::milliseconds requestTimeout{ 15000 };
    };

    static constexpr int maxDigits = 6;
    static constexpr std::chrono::seconds confirmationTime{ 6 };
    static constexpr std::chrono::seconds errorClearTime{ 30 };
    static constexpr std::chrono::seconds loadingSafetyTime{ 45 };
    /// The lock key shared by all unknown staff numbers.
    static QString unknownNumberKey() { return QStringLiteral("#unbekannt"); }

    TerminalPageState(SettingsController &settings, Options options, QObject *parent = nullptr);
    ~TerminalPageState() override;

    /// Starts the services and timers; once, when the screen is first shown.
    void start();

    // What the views show.
    TerminalSettings settings() const;
    const QString &input() const { return _input; }
    bool inputOverflowed() const { return _overflow; }
    const std::optional<Employee> &employee() const { return _employee; }
    const std::optional<UserStatus> &status() const { return _status; }
    const QString &photoFile() const { return _photoFile; }
    const std::optional<TerminalFeedback> &feedback() const { return _feedback; }
    const std::optional<QString> &lastError() const { return _lastError; }
    bool busy() const { return _busy; }
    std::optional<TerminalButton> pendingButton() const { return _pendingButton; }
    bool dimmed() const { return _dimmed; }
    const QDateTime &now() const { return _now; }
    const Clock &clock() const { return _clock; }
    bool nfcActive() const { return _nfcActive; }
    /// The battery level while the battery is low, else none.
    std::optional<int> lowBatteryLevel() const;
    qsizetype queueLength() const;
    /// Remaining and full time of the pending session end, while the countdown is shown.
    std::optional<std::pair<std::chrono::milliseconds, std::chrono::milliseconds>>
    logoutCountdown() const;
    /// The footer line with the terminal's and the server's version, "" for none.
    QString versionLine() const;

    ConnectionMonitor &connection();
    PunchQueue &queue();
    OperationCounters &counters() { return *_counters; }
    LoadingMonitor &loading() { return *_loading; }
    TerminalLog &log() { return _log; }

    // What the views call.
    void appendDigit(const QString &digit);
    void backspace();
    void clearInput();
    void identify();
    void punch(PunchAction action);
    void resetSession();
    void touch();
    void wake();
    void closeFeedback();
    void openAdminMenu();
    void openConnectionHelp();
    /// The key handler of the screen (keyboard and badge reader); true when handled.
    bool handleKey(const QKeyEvent &event);

    /// The farewell after a booking, "" for none (a break never gets one).
    QString farewell(PunchAction action, const Employee &employee) const;

Q_SIGNALS:
    void changed();
    /// The second hand moved: only the clock and the logout countdown need redrawing.
    void ticked();

private:
    QvApiClient &_apiClient();
    PunchService &_punchService();

    void _setFeedback(std::optional<TerminalFeedback> feedback);
    void _armReset(std::chrono::milliseconds duration);
    void _armDim();
    std::chrono::milliseconds _sessionTimeout() const;
    void _keySound();

    /// Passed to coroutines as named values only: GCC 12 destroys the temporaries of a
    /// co_await expression twice.
    using GuardedAction = std::function<QCoro::Task<void>()>;
    QCoro::Task<void> _guard(GuardedAction action);
    QCoro::Task<void> _identifyAction(int number);
    QCoro::Task<void> _guardedPunch(PunchAction action, Employee employee, QString stamp);
    struct PunchRequest
    {
        PunchAction action;
        Employee employee;
        QString stamp;
    };
    QCoro::Task<void> _punchAction();
    std::optional<PunchRequest> _runningPunch;
    void _queuePunch(
        Employee employee, PunchAction action, QString stamp, QvException exception, QString text);
    QCoro::Task<bool> _askPassword(const Employee &employee);
    QCoro::Task<std::optional<QString>> _checkPassword(Employee employee, QString password);
    QCoro::Task<void> _runAdminMenu();
    QCoro::Task<void> _runSetup();

    void _onConnectionChanged();
    void _onQueueChanged();
    void _onLoadingChanged();
    void _onBatteryChanged();
    HeartbeatState _heartbeatState() const;
    void _logGuardFailure(const QString &text);

    SettingsController &_settings;
    Options _options;
    Clock _clock;
    TerminalLog _log;
    std::unique_ptr<QvApiClient> _api;
    std::unique_ptr<PunchService> _service;
    std::unique_ptr<PasswordVerifier> _passwords;
    std::unique_ptr<ConnectionMonitor> _connection;
    std::unique_ptr<PunchQueue> _queue;
    std::unique_ptr<SoundService> _sound;
    std::unique_ptr<OperationCounters> _counters;
    std::unique_ptr<LoadingMonitor> _loading;
    std::unique_ptr<BatteryWatch> _battery;
    std::unique_ptr<Heartbeat> _heartbeat;
    std::unique_ptr<UpdateCheck> _update;
    std::unique_ptr<WallClockCheck> _wallClock;
    std::unique_ptr<EmployeePhotoStore> _photoStore;
    std::unique_ptr<VersionInfo> _versionInfo;
    LoginLock _loginLock;
    QDateTime _startedAt;

    QString _input;
    bool _overflow = false;
    std::optional<Employee> _employee;
    std::optional<UserStatus> _status;
    QString _photoFile;
    std::optional<TerminalFeedback> _feedback;
    std::optional<QString> _lastError;
    bool _busy = false;
    std::optional<TerminalButton> _pendingButton;
    bool _dimmed = false;
    QDateTime _now;
    bool _nfcActive = false;
    qsizetype _lastQueueLength = 0;
    bool _started = false;

    QTimer _resetTimer;
    std::optional<QDateTime> _resetAt;
    std::chrono::milliseconds _resetDuration{ 0 };
    QTimer _dimTimer;
    QTimer _feedbackTimer;
    QTimer _loadingTimer;
    QTimer _clockTimer;
};
