#pragma once

#include "api/employee.h"
#include "api/user_status.h"
#include "api/workplace.h"
#include "api/worktimestamp_pair.h"
#include "config/terminal_settings.h"
#include "services/terminal_log.h"
#include "ui/terminal_button.h"
#include "ui/terminal_feedback.h"
#include "util/clock.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class LoadingMonitor;
class OperationCounters;
class QvException;
class SoundService;

/// The session of one person at the terminal: the number entry, the employee
/// shown and her status, the feedback, the guard around server actions, and the timers of
/// the session (reset with its countdown, dimming, removal of an error, loading safety, the
/// clock) and the count of open panels.
///
/// It calls no server: the actions hand it their results, and its guard reports a failure
/// through the context. So it runs under a test with a manual clock and without a network.
/// Listeners read the getters when `changed()` is emitted.
class TerminalSession : public QObject
{
    Q_OBJECT

public:
    using SettingsSource = std::function<TerminalSettings()>;
    /// Told about every server failure the guard catches (the connection monitor).
    using FailureReport = std::function<void(const QvException &)>;
    /// Closes the top open panel; false when there is none to close.
    using PanelCloser = std::function<bool()>;
    /// Passed to coroutines as named values only: GCC 12 destroys the temporaries of a
    /// co_await expression twice.
    using GuardedAction = std::function<QCoro::Task<void>()>;

    /// What the session uses; the objects must outlive it.
    struct Context
    {
        SettingsSource settings;
        Clock clock;
        TerminalLog log;
        OperationCounters *counters = nullptr;
        LoadingMonitor *loading = nullptr;
        /// None: the session makes no sound.
        SoundService *sound = nullptr;
        /// None: nobody is told.
        FailureReport reportFailure;
    };

    static constexpr int maxDigits = 6;
    static constexpr std::chrono::seconds confirmationTime{ 6 };
    static constexpr std::chrono::seconds errorClearTime{ 30 };
    static constexpr std::chrono::seconds loadingSafetyTime{ 45 };
    static constexpr std::chrono::seconds dayBalanceTime{ 3 };
    static QString unexpectedErrorText();

    /// `context.counters` and `context.loading` are required.
    explicit TerminalSession(Context context, QObject *parent = nullptr);
    ~TerminalSession() override;

    /// Starts the clock and follows the loading monitor; once.
    void start();

    // What the views show.
    TerminalSettings settings() const { return _context.settings(); }
    const Clock &clock() const { return _context.clock; }
    const QString &input() const { return _input; }
    bool inputOverflowed() const { return _overflow; }
    const std::optional<Employee> &employee() const { return _employee; }
    const std::optional<UserStatus> &status() const { return _status; }
    const QString &photoFile() const { return _photoFile; }
    /// The server's photo of the employee; empty until it arrived.
    const QByteArray &photoBytes() const { return _photoBytes; }
    /// The employee's days without a punch-out.
    const QList<WorktimestampPair> &openPairs() const { return _openPairs; }
    bool correctingPair() const { return _correctingPair; }
    /// The workplaces known to the server, loaded once at start.
    const QList<Workplace> &workplaces() const { return _workplaces; }
    bool switchingWorkplace() const { return _switchingWorkplace; }
    /// The workplace of the employee's running stamp, "" when unknown.
    const QString &activeWorkplaceNr() const { return _activeWorkplaceNr; }
    /// The name of that workplace among the known ones, "" when it is none of them.
    QString activeWorkplaceName() const;
    /// Two workplaces or more to choose from, none being changed, and a running stamp.
    bool canPickWorkplace() const;
    /// The line after "Geht" with the day's hours against the target, for a few seconds.
    const std::optional<QString> &dayBalance() const { return _dayBalance; }
    /// The notice about today for the employee (a holiday, a day without work).
    const std::optional<QString> &todayNote() const { return _todayNote; }
    const std::optional<TerminalFeedback> &feedback() const { return _feedback; }
    const std::optional<QString> &lastError() const { return _lastError; }
    bool busy() const { return _busy; }
    std::optional<TerminalButton> pendingButton() const { return _pendingButton; }
    bool dimmed() const { return _dimmed; }
    const QDateTime &now() const { return _now; }
    bool nfcActive() const { return _nfcActive; }
    int openPanels() const { return _openPanels; }
    /// Remaining and full time of the pending session end, while the countdown is shown.
    std::optional<std::pair<std::chrono::milliseconds, std::chrono::milliseconds>>
    logoutCountdown() const;
    /// `sessionTimeoutSeconds` of the settings.
    std::chrono::milliseconds sessionTimeout() const;

    // Number entry; ignored while an employee is shown or an action runs.
    void appendDigit(const QString &digit);
    void backspace();
    void clearInput();
    /// A digit from a keyboard or a badge reader: beyond six digits the entry is marked as
    /// overflowed (and refused on Enter) instead of keeping the first six.
    void typeDigit(const QString &digit);
    /// Empties the entry whatever is shown, for a refused identification.
    void discardInput();
    /// The staff number of an NFC token as the entry, without key clicks; ignored like the
    /// digits while an employee is shown or an action runs.
    void enterBadgeNumber(const QString &digits);

    // Results of the actions.
    void showEmployee(Employee employee, UserStatus status, QString photoFile);
    void setStatus(UserStatus status);
    void setFeedback(std::optional<TerminalFeedback> feedback);
    void setPendingButton(std::optional<TerminalButton> button);
    void setNfcActive(bool active);
    void setWorkplaces(QList<Workplace> workplaces);
    // Facts about the employee shown, loaded after the identification.
    void setPhotoBytes(QByteArray bytes);
    void setOpenPairs(QList<WorktimestampPair> pairs);
    /// The pair with that number is no longer open.
    void removeOpenPair(const QString &pairNr);
    void setCorrectingPair(bool correcting);
    void setSwitchingWorkplace(bool switching);
    void setActiveWorkplaceNr(QString workplaceNr);
    void setTodayNote(std::optional<QString> note);
    /// Shows the line for `dayBalanceTime`.
    void showDayBalance(QString text);
    /// Runs one server action: while it runs, a second one is dropped and the entry is
    /// frozen; its failure becomes the feedback, the error sound and a log line, and the
    /// session lasts another full timeout.
    QCoro::Task<void> guard(GuardedAction action);

    // Timers.
    /// The session ends after `duration`, with the countdown shown.
    void armReset(std::chrono::milliseconds duration);
    void armSessionTimeout() { armReset(sessionTimeout()); }
    /// The session cannot end meanwhile, and no countdown is shown.
    void stopReset();
    void armDim();
    void stopDim();

    /// Ends the session, unless an action runs, a booking button waits or a panel loads:
    /// then it lasts another full timeout.
    void resetSession();
    /// Activity: a shown employee gets a full timeout again, and the screen wakes.
    void touch();
    void wake();
    void closeFeedback();

    // Connection.
    /// The server is offline: the error with the monitor's reason, also over an employee.
    void showConnectionLost(const std::optional<QString> &reason);
    /// The server is back: an error on the number entry goes.
    void connectionBack();

    // Panels.
    void panelOpened();
    /// A panel closed by itself; counts as a touch.
    void panelClosed();
    /// How the session end closes the panels still open.
    void setPanelCloser(PanelCloser closer) { _closePanel = std::move(closer); }

    void playKey();
    void playError();

Q_SIGNALS:
    void changed();
    /// The second hand moved: only the clock and the logout countdown need redrawing.
    void ticked();

private:
    void _onLoadingChanged();
    /// What was loaded about the employee shown before.
    void _forgetEmployeeFacts();
    void _logGuardFailure(const QString &text);

    Context _context;
    PanelCloser _closePanel;
    bool _closingPanels = false;
    bool _started = false;

    QString _input;
    bool _overflow = false;
    std::optional<Employee> _employee;
    std::optional<UserStatus> _status;
    QString _photoFile;
    QByteArray _photoBytes;
    QList<WorktimestampPair> _openPairs;
    bool _correctingPair = false;
    QList<Workplace> _workplaces;
    bool _switchingWorkplace = false;
    QString _activeWorkplaceNr;
    std::optional<QString> _dayBalance;
    std::optional<QString> _todayNote;
    std::optional<TerminalFeedback> _feedback;
    std::optional<QString> _lastError;
    bool _busy = false;
    std::optional<TerminalButton> _pendingButton;
    bool _dimmed = false;
    QDateTime _now;
    bool _nfcActive = false;
    int _openPanels = 0;

    QTimer _resetTimer;
    std::optional<QDateTime> _resetAt;
    std::chrono::milliseconds _resetDuration{ 0 };
    QTimer _dimTimer;
    QTimer _feedbackTimer;
    QTimer _loadingTimer;
    QTimer _clockTimer;
    QTimer _dayBalanceTimer;
};
