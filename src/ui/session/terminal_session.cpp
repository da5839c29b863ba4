/*
 * Holds the state of one person's visit at the terminal and drives it with timers: the digit
 * entry, the employee shown with the facts loaded about her, the feedback message and the busy
 * guard around server actions. Actions hand their results to the setters, and each setter emits
 * changed() so that views re-read the getters; the clock timer emits ticked() every second. The
 * reset timer ends the session through resetSession. That end is postponed while an action runs, a
 * button waits or loading is under way. The dim timer dims only the idle number entry, and start()
 * must run before the clock and the loading follow-up work.
 */
#include "ui/session/terminal_session.h"

#include "api/qv_exception.h"
#include "platform/free_heap.h"
#include "services/loading_monitor.h"
#include "services/operation_counters.h"
#include "services/sound_service.h"

#include <QPointer>

using namespace std::chrono_literals;

namespace {

// Signed result: it is negative when `to` lies before `from`, which logoutCountdown uses to hide a
// countdown that has already passed.
std::chrono::milliseconds between(const QDateTime &from, const QDateTime &to)
{
    return std::chrono::milliseconds(from.msecsTo(to));
}

} // namespace

QString TerminalSession::unexpectedErrorText()
{
    return QStringLiteral(
        "Es ist ein unerwarteter Fehler aufgetreten. Bitte den Administrator verständigen.");
}

TerminalSession::TerminalSession(Context context, QObject *parent)
    : QObject(parent)
    , _context(std::move(context))
    , _now(_context.clock.now())
{
    // Both pointers are dereferenced later without further checks: counters in setFeedback,
    // loading in resetSession and _onLoadingChanged.
    Q_ASSERT(_context.counters && _context.loading);
    // Named children, so that a test can find and shorten them.
    for (auto [timer, name] : { std::pair{ &_resetTimer, "resetTimer" },
             std::pair{ &_dimTimer, "dimTimer" }, std::pair{ &_feedbackTimer, "feedbackTimer" },
             std::pair{ &_loadingTimer, "loadingTimer" }, std::pair{ &_clockTimer, "clockTimer" },
             std::pair{ &_dayBalanceTimer, "dayBalanceTimer" } }) {
        // Giving the member timers this as parent puts them in the object tree, where findChild
        // can reach them by the names set next.
        timer->setParent(this);
        timer->setObjectName(QLatin1String(name));
    }
    _resetTimer.setSingleShot(true);
    connect(&_resetTimer, &QTimer::timeout, this, &TerminalSession::resetSession);
    _dimTimer.setSingleShot(true);
    // Only an idle number entry dims. With an employee shown or an action running, the expiry does
    // nothing, and the next armDim starts a fresh countdown.
    connect(&_dimTimer, &QTimer::timeout, this, [this] {
        if (!_employee && !_busy) {
            _dimmed = true;
            Q_EMIT changed();
        }
    });
    _feedbackTimer.setSingleShot(true);
    // An error shown on the number entry is cleared after errorClearTime (30 s); see setFeedback.
    _feedbackTimer.setInterval(errorClearTime);
    _loadingTimer.setSingleShot(true);
    _loadingTimer.setInterval(loadingSafetyTime);
    // Safety net: if loading still runs loadingSafetyTime (45 s) after it began, a shown employee
    // gets a new timeout. When that timeout expires, resetSession checks the loading again and
    // rearms if needed, so a stuck load cannot freeze the session.
    connect(&_loadingTimer, &QTimer::timeout, this, [this] {
        if (_employee) {
            armSessionTimeout();
        }
    });
    _clockTimer.setInterval(1s);
    connect(&_clockTimer, &QTimer::timeout, this, [this] {
        // _now changes only here and in armReset, so now() and logoutCountdown() move in steps of
        // about one second.
        _now = _context.clock.now();
        Q_EMIT ticked();
    });
    _dayBalanceTimer.setSingleShot(true);
    _dayBalanceTimer.setInterval(dayBalanceTime);
    connect(&_dayBalanceTimer, &QTimer::timeout, this, [this] {
        // The day balance line disappears dayBalanceTime (3 s) after the last showDayBalance.
        _dayBalance.reset();
        Q_EMIT changed();
    });
}

TerminalSession::~TerminalSession()
{
    _resetTimer.stop();
    _dimTimer.stop();
    _feedbackTimer.stop();
    _loadingTimer.stop();
    _clockTimer.stop();
}

void TerminalSession::start()
{
    // Makes start idempotent: a second call would otherwise connect the loading monitor again and
    // run _onLoadingChanged twice for each change.
    if (_started) {
        return;
    }
    _started = true;
    _clockTimer.start();
    connect(_context.loading, &LoadingMonitor::changed, this, [this] {
        // After the next frame, so that a load that ends at once does not flicker.
        QTimer::singleShot(0, this, &TerminalSession::_onLoadingChanged);
    });
    // The first dim countdown begins here, so an idle terminal dims after settings().dimAfter()
    // without any touch.
    armDim();
}

std::optional<std::pair<std::chrono::milliseconds, std::chrono::milliseconds>>
TerminalSession::logoutCountdown() const
{
    // No countdown without an employee or an armed reset. A reset armed with a zero duration is
    // also hidden, since its full time would be 0.
    if (!_employee || !_resetAt || _resetDuration.count() == 0) {
        return std::nullopt;
    }
    const auto remaining = between(_now, *_resetAt);
    // Example: the reset is due at 10:01:00, but the timer fires late and _now is already
    // 10:01:01. That gives -1000 ms, so the countdown is hidden.
    if (remaining.count() < 0) {
        return std::nullopt;
    }
    // Example: armed for 60 s at 10:00:00, the tick at 10:00:20 yields (40000 ms, 60000 ms).
    return std::pair{ remaining, _resetDuration };
}

std::chrono::milliseconds TerminalSession::sessionTimeout() const
{
    return settings().sessionTimeout();
}

// ----- Number entry --------------------------------------------------------------------

void TerminalSession::appendDigit(const QString &digit)
{
    // At six digits a further key is silently ignored. Only typeDigit marks the entry as
    // overflowed instead.
    if (_employee || _busy || _input.size() >= maxDigits) {
        return;
    }
    playKey();
    _input += digit;
    // Clearing the feedback also emits changed(), which covers the new digit.
    setFeedback(std::nullopt);
}

void TerminalSession::backspace()
{
    if (_employee || _busy || _input.isEmpty()) {
        return;
    }
    playKey();
    _input.chop(1);
    // Removing a digit clears the overflow mark. For example, a seventh digit followed by one
    // backspace leaves "123456" unmarked.
    _overflow = false;
    Q_EMIT changed();
}

void TerminalSession::clearInput()
{
    if (_employee || _busy) {
        return;
    }
    // Unlike discardInput, this one is refused while an employee is shown or an action runs.
    _input.clear();
    _overflow = false;
    setFeedback(std::nullopt);
}

void TerminalSession::typeDigit(const QString &digit)
{
    // A badge that types more than six digits must not identify somebody else by its first
    // six: the entry is marked and refused on Enter.
    if (!_employee && !_busy && _input.size() >= maxDigits) {
        // Example: with "123456" entered, a seventh digit leaves the text at "123456" but sets
        // _overflow. Later digits keep it set until a backspace, a clear or a new entry.
        _overflow = true;
        Q_EMIT changed();
        return;
    }
    // Below six digits this takes the normal path: a key sound, the digit, and the feedback
    // cleared.
    appendDigit(digit);
}

void TerminalSession::enterBadgeNumber(const QString &digits)
{
    if (_employee || _busy) {
        return;
    }
    // Replaces the whole entry with no length check and no key sound. The overflow mark is
    // dropped, because the badge number arrives complete.
    _input = digits;
    _overflow = false;
    Q_EMIT changed();
}

void TerminalSession::discardInput()
{
    // No employee or busy check, so a refused identification can empty the entry at any time.
    _input.clear();
    _overflow = false;
    Q_EMIT changed();
}

// ----- Results of the actions ----------------------------------------------------------

void TerminalSession::showEmployee(Employee employee, UserStatus status, QString photoFile)
{
    _employee = std::move(employee);
    _status = std::move(status);
    _photoFile = std::move(photoFile);
    // Drops the photo bytes, open pairs, workplace and notes of any previous employee, so the new
    // one never shows them. Her own facts arrive later through the setters.
    _forgetEmployeeFacts();
    _input.clear();
    _overflow = false;
    // Showing an employee starts the full sessionTimeout countdown.
    armSessionTimeout();
    Q_EMIT changed();
}

void TerminalSession::setStatus(UserStatus status)
{
    _status = std::move(status);
    Q_EMIT changed();
}

void TerminalSession::_forgetEmployeeFacts()
{
    _photoBytes.clear();
    _openPairs.clear();
    _correctingPair = false;
    _switchingWorkplace = false;
    _activeWorkplaceNr.clear();
    _todayNote.reset();
    _dayBalanceTimer.stop();
    _dayBalance.reset();
}

QString TerminalSession::activeWorkplaceName() const
{
    // An empty number means unknown. A number that matches none of the loaded workplaces also
    // yields an empty name.
    if (_activeWorkplaceNr.isEmpty()) {
        return {};
    }
    for (const Workplace &workplace : _workplaces) {
        if (workplace.workplaceNr() == _activeWorkplaceNr) {
            return workplace.workplaceName();
        }
    }
    return {};
}

bool TerminalSession::canPickWorkplace() const
{
    // Requires two or more known workplaces, no change in progress, and a status with a running
    // stamp. A missing status counts as no stamp.
    return _workplaces.size() >= 2 && !_switchingWorkplace && _status && _status->hasOpenStamp();
}

void TerminalSession::setWorkplaces(QList<Workplace> workplaces)
{
    _workplaces = std::move(workplaces);
    Q_EMIT changed();
}

void TerminalSession::setPhotoBytes(QByteArray bytes)
{
    _photoBytes = std::move(bytes);
    Q_EMIT changed();
}

void TerminalSession::setOpenPairs(QList<WorktimestampPair> pairs)
{
    _openPairs = std::move(pairs);
    Q_EMIT changed();
}

void TerminalSession::removeOpenPair(const QString &pairNr)
{
    // Removes every pair with that number. When none matches, the list stays the same but
    // changed() is still emitted.
    _openPairs.removeIf(
        [&pairNr](const WorktimestampPair &pair) { return pair.pairNr() == pairNr; });
    Q_EMIT changed();
}

void TerminalSession::setCorrectingPair(bool correcting)
{
    _correctingPair = correcting;
    Q_EMIT changed();
}

void TerminalSession::setSwitchingWorkplace(bool switching)
{
    _switchingWorkplace = switching;
    Q_EMIT changed();
}

void TerminalSession::setActiveWorkplaceNr(QString workplaceNr)
{
    _activeWorkplaceNr = std::move(workplaceNr);
    Q_EMIT changed();
}

void TerminalSession::setTodayNote(std::optional<QString> note)
{
    _todayNote = std::move(note);
    Q_EMIT changed();
}

void TerminalSession::showDayBalance(QString text)
{
    _dayBalance = std::move(text);
    // Restarting the timer means a second call within the 3 s shows the new text for another full
    // 3 s.
    _dayBalanceTimer.start();
    Q_EMIT changed();
}

void TerminalSession::setPendingButton(std::optional<TerminalButton> button)
{
    _pendingButton = button;
    Q_EMIT changed();
}

void TerminalSession::setNfcActive(bool active)
{
    // Emits changed() only on a real change, since the NFC state may be reported repeatedly.
    if (_nfcActive != active) {
        _nfcActive = active;
        Q_EMIT changed();
    }
}

void TerminalSession::setFeedback(std::optional<TerminalFeedback> feedback)
{
    _feedback = std::move(feedback);
    // The old timer and its connected lambda are removed first, so the expiry of an earlier error
    // cannot clear this message.
    _feedbackTimer.stop();
    _feedbackTimer.disconnect(this);
    if (_feedback) {
        if (!_feedback->isError()) {
            // A non-error message clears lastError. Clearing the feedback with nullopt leaves
            // lastError as it is, so the header can keep showing it.
            _lastError.reset();
        } else {
            // Every error shown is counted, including those from guard and showConnectionLost.
            _context.counters->countError();
            // Example: message "A" with detail "B" gives the lastError "A\nB"; without a detail it
            // is just "A".
            _lastError = _feedback->hasDetail()
                ? QStringLiteral("%1\n%2").arg(_feedback->message(), _feedback->detail())
                : _feedback->message();
            // An error clears itself only on the number entry. Over an employee it stays until
            // closeFeedback, other feedback or the session end.
            if (!_employee) {
                const TerminalFeedback shown = *_feedback;
                connect(&_feedbackTimer, &QTimer::timeout, this, [this, shown] {
                    // The lambda holds a copy of the message it was armed for, and it clears the
                    // feedback only while that same message is still shown.
                    if (_feedback == shown) {
                        setFeedback(std::nullopt);
                    }
                });
                _feedbackTimer.start();
            }
        }
    }
    Q_EMIT changed();
}

QCoro::Task<void> TerminalSession::guard(GuardedAction action)
{
    // A second action while one runs is dropped, not queued.
    if (_busy) {
        co_return;
    }
    // The session may be destroyed while the action is awaited; the QPointer detects that before
    // any member is touched again.
    QPointer<TerminalSession> self(this);
    _busy = true;
    // Clearing the feedback emits changed(), so views see the busy state at once.
    setFeedback(std::nullopt);
    std::optional<QvException> failure;
    std::optional<QString> unexpected;
    try {
        co_await action();
    } catch (const QvException &error) {
        failure = error;
    } catch (const std::exception &error) {
        unexpected = QString::fromUtf8(error.what());
    } catch (...) {
        unexpected = QStringLiteral("unbekannter Fehler");
    }
    // Once the session is gone, nothing is reported or reset.
    if (!self) {
        co_return;
    }
    if (failure) {
        // Only a QvException is reported, logged and sounded. Any other exception shows the fixed
        // unexpected-error text with the exception's message as detail.
        if (_context.reportFailure) {
            _context.reportFailure(*failure);
        }
        playError();
        // The log line reads "message (detail)", or just the message when there is no detail.
        _logGuardFailure(failure->hasDetail()
                ? QStringLiteral("%1 (%2)").arg(failure->message(), failure->detail())
                : failure->message());
        setFeedback(TerminalFeedback(FeedbackKind::error, failure->message(), failure->detail()));
        // After a failure the employee gets a full timeout to read the error.
        armSessionTimeout();
    } else if (unexpected) {
        setFeedback(TerminalFeedback(FeedbackKind::error, unexpectedErrorText(), *unexpected));
        armSessionTimeout();
    }
    // _busy is cleared only after the feedback is set, and the final changed() lets views drop
    // their busy display.
    _busy = false;
    Q_EMIT changed();
}

void TerminalSession::_logGuardFailure(const QString &text)
{
    // The log line carries the employee's label, or an empty one on the number entry.
    _context.log.write(LogCategory::error, text, _employee ? _employee->logLabel() : QString());
}

// ----- Session end, activity, dimming --------------------------------------------------

void TerminalSession::resetSession()
{
    _resetTimer.stop();
    // Ending now would cut off a running action, a waiting booking button or a load, so a full
    // timeout is rearmed instead.
    if (_busy || _pendingButton || _context.loading->isLoading()) {
        armSessionTimeout();
        return;
    }
    // The panels this closes do not count as closing by themselves.
    _closingPanels = true;
    // Closes panels one at a time while the count is positive. It stops at the first false from
    // the closer, which may leave the count above zero.
    while (_openPanels > 0 && _closePanel && _closePanel()) {
        --_openPanels;
    }
    _closingPanels = false;
    armDim();
    _resetAt.reset();
    _input.clear();
    _overflow = false;
    _employee.reset();
    _status.reset();
    _photoFile.clear();
    _forgetEmployeeFacts();
    _busy = false;
    _pendingButton.reset();
    // Clearing the feedback emits the one changed() that covers all the state reset above.
    setFeedback(std::nullopt);
    // The employee's answers are gone and the terminal waits: a good moment to give their heap
    // back.
    returnFreeHeap();
}

void TerminalSession::touch()
{
    if (_employee) {
        // Only a shown employee has a session to extend. On the number entry, activity just wakes
        // the screen.
        armSessionTimeout();
    }
    wake();
}

void TerminalSession::wake()
{
    if (_dimmed) {
        _dimmed = false;
        Q_EMIT changed();
    }
    // Every wake restarts the dim countdown, even when the screen was not dimmed.
    armDim();
}

void TerminalSession::closeFeedback()
{
    setFeedback(std::nullopt);
}

void TerminalSession::armReset(std::chrono::milliseconds duration)
{
    _resetTimer.stop();
    // _now is refreshed so that the countdown is measured from this moment and not from the last
    // tick.
    _now = _context.clock.now();
    _resetAt = _now.addMSecs(duration.count());
    _resetDuration = duration;
    _resetTimer.start(duration);
    Q_EMIT changed();
}

void TerminalSession::stopReset()
{
    _resetTimer.stop();
    // _resetDuration is kept, but with _resetAt empty logoutCountdown returns nothing.
    _resetAt.reset();
}

void TerminalSession::armDim()
{
    _dimTimer.stop();
    // With no dimAfter in the settings, the screen never dims.
    if (const auto after = settings().dimAfter()) {
        _dimTimer.start(*after);
    }
}

void TerminalSession::stopDim()
{
    _dimTimer.stop();
}

// ----- Connection, loading, panels -----------------------------------------------------

void TerminalSession::showConnectionLost(const std::optional<QString> &reason)
{
    // Shown as error feedback, so it is counted, replaces lastError, and clears itself after 30 s
    // on the number entry. The detail inserts the count of connectionRetryInterval.
    setFeedback(TerminalFeedback(FeedbackKind::error,
        reason.value_or(
            QStringLiteral("Keine Verbindung zum Server. Buchungen sind derzeit nicht möglich.")),
        QStringLiteral("Das Terminal versucht es alle %1 Sekunden erneut.")
            .arg(settings().connectionRetryInterval().count())));
}

void TerminalSession::connectionBack()
{
    // Only an error on the number entry is removed. Over an employee the error stays, but
    // changed() is still emitted so views re-read the connection state.
    if (_feedback && _feedback->isError() && !_employee) {
        setFeedback(std::nullopt);
    } else {
        Q_EMIT changed();
    }
}

void TerminalSession::_onLoadingChanged()
{
    // Loading ended: the safety timer is no longer needed, and a shown employee gets a full
    // timeout again.
    if (!_context.loading->isLoading()) {
        _loadingTimer.stop();
        if (_employee) {
            armSessionTimeout();
        }
        return;
    }
    // While loading, the session cannot end and no countdown is shown; _loadingTimer bounds this.
    _resetTimer.stop();
    _resetAt.reset();
    _loadingTimer.start();
    Q_EMIT changed();
}

void TerminalSession::panelOpened()
{
    // Capped at 99.
    _openPanels = qMin(_openPanels + 1, 99);
}

void TerminalSession::panelClosed()
{
    // Panels closed by resetSession are already counted down there and must not count as activity.
    if (_closingPanels) {
        return;
    }
    if (_openPanels > 0) {
        --_openPanels;
    }
    // A panel the user closes counts as activity.
    touch();
}

void TerminalSession::playKey()
{
    // Without a sound service the session stays silent.
    if (_context.sound) {
        _context.sound->key();
    }
}

void TerminalSession::playError()
{
    if (_context.sound) {
        _context.sound->error();
    }
}
