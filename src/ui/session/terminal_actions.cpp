/*
 * Drives identification and bookings at the terminal: `identify` and `punch` check the session's
 * state synchronously, then hand a coroutine to the session's guard and run it detached.
 * Identification looks up the staff number, with a password prompt when the settings require it,
 * and counts unknown numbers against one shared login-lock key; on success it shows the employee
 * and emits employeeShown. A booking reloads the status, lets PunchGuard refuse it, sends it and
 * reads the status again before emitting punchBooked. A network error at the status read before
 * the booking or at the booking call puts the booking into the offline queue instead. The
 * coroutines check a QPointer to themselves after each await.
 */
#include "ui/session/terminal_actions.h"

#include "api/password_verifier.h"
#include "api/qv_exception.h"
#include "format/display_formats.h"
#include "services/connection_monitor.h"
#include "services/employee_photo_store.h"
#include "services/operation_counters.h"
#include "services/pending_punch.h"
#include "services/punch_guard.h"
#include "services/punch_queue.h"
#include "services/punch_service.h"
#include "services/sound_service.h"
#include "services/terminal_services.h"
#include "ui/farewell.h"
#include "ui/panels/password_prompt.h"
#include "ui/punch_action_texts.h"
#include "ui/session/terminal_session.h"
#include "util/detached_task.h"

#include <QWidget>

namespace {

// Signed difference in milliseconds; it is negative when `to` lies before `from`, which the break
// length below leaves out.
std::chrono::milliseconds between(const QDateTime &from, const QDateTime &to)
{
    return std::chrono::milliseconds(from.msecsTo(to));
}

} // namespace

// The wall-clock check gets a callback that fetches the settings through the services; it captures
// them by reference, so the services must outlive this object.
TerminalActions::TerminalActions(
    TerminalServices &services, TerminalSession &session, QWidget *dialogParent, QObject *parent)
    : QObject(parent)
    , _services(services)
    , _session(session)
    , _dialogParent(dialogParent)
    , _wallClock([&services] { return services.settings(); })
{ }

TerminalActions::~TerminalActions() = default;

// ----- Identification ------------------------------------------------------------------

void TerminalActions::identify()
{
    // A second Enter while an employee is shown or a guarded action runs starts nothing.
    if (_session.employee() || _session.busy()) {
        return;
    }
    // Overflowed input is dropped before it is parsed, and the limit from
    // TerminalSession::maxDigits goes into the log line.
    if (_session.inputOverflowed()) {
        _session.discardInput();
        _services.sound().error();
        _services.log().write(LogCategory::identify,
            QStringLiteral("Eingabe mit mehr als %1 Ziffern abgelehnt")
                .arg(TerminalSession::maxDigits));
        _session.setFeedback(TerminalFeedback(FeedbackKind::error,
            QStringLiteral("Die Nummer hat mehr als sechs Ziffern und wurde nicht angenommen."),
            QStringLiteral("Bitte die Personalnummer erneut eingeben oder den Ausweis noch "
                           "einmal auflegen.")));
        return;
    }
    bool ok = false;
    // toInt fails on empty or non-numeric input; that case only asks for the number and leaves the
    // input as it is.
    const int number = _session.input().toInt(&ok);
    if (!ok) {
        _session.setFeedback(TerminalFeedback(
            FeedbackKind::error, QStringLiteral("Bitte zuerst die Personalnummer eingeben.")));
        return;
    }
    // All unknown numbers share one lock key, so while it is blocked no number is looked up at
    // all; the remaining time goes into the message and the screen is set to dim.
    if (const auto remaining = _services.loginLock().blocked(unknownNumberKey())) {
        _services.sound().error();
        _session.discardInput();
        _session.setFeedback(TerminalFeedback(FeedbackKind::error, LoginLock::message(*remaining)));
        _session.armDim();
        return;
    }
    // The lookup runs under the session's guard as a detached task, so identify returns at once.
    const GuardedAction identify = [this, number] { return _identifyAction(number); };
    DetachedTask::run(_session.guard(identify));
}

QCoro::Task<void> TerminalActions::_identifyAction(int number)
{
    // The object may be deleted while a server call runs; each step after an await checks this
    // pointer first.
    QPointer<TerminalActions> self(this);
    std::optional<Employee> employee;
    std::optional<UserStatus> status;
    std::optional<QvException> unknown;
    // With passwords required, the number is resolved first and the status is loaded only after
    // the prompt accepts; otherwise one call returns both.
    try {
        if (_services.settings().requirePassword()) {
            Employee found = co_await _services.punch().identifyByStaffNumber(number);
            if (!self) {
                co_return;
            }
            // A found number clears the shared unknown-number count and marks the connection as
            // working.
            _services.loginLock().registerSuccess(unknownNumberKey());
            _services.connection().reportSuccess();
            // False covers a cancelled prompt and a locked password key alike; both end the action
            // without showing the employee.
            const bool accepted = co_await _askPassword(found);
            if (!self || !accepted) {
                co_return;
            }
            status = co_await _services.punch().loadStatus(found.userNr());
            employee = found;
        } else {
            // Kept whole: GCC 12 mishandles structured bindings of an awaited value.
            const std::pair<Employee, UserStatus> found
                = co_await _services.punch().identifyWithStatus(number);
            if (!self) {
                co_return;
            }
            _services.loginLock().registerSuccess(unknownNumberKey());
            _services.connection().reportSuccess();
            employee = found.first;
            status = found.second;
        }
    } catch (const QvException &error) {
        // Only an unknown employee is handled here, and only while the object lives; network and
        // other errors propagate unchanged.
        if (error.kind() != QvErrorKind::unknownEmployee || !self) {
            throw;
        }
        unknown = error;
    }
    // Each unknown number counts as a failed login. When that failure trips the lock, the thrown
    // error carries the lock message instead of the server's; otherwise the original error is
    // rethrown.
    if (unknown) {
        _services.counters().countFailedLogin();
        const auto lock = _services.loginLock().registerFailure(unknownNumberKey());
        if (lock) {
            throw QvException(QvErrorKind::unknownEmployee, LoginLock::message(*lock));
        }
        throw *unknown;
    }
    if (!self) {
        co_return;
    }
    _services.log().write(LogCategory::identify,
        QStringLiteral("Angemeldet über Personalnummer, Status: %1")
            .arg(status->presenceStateText()),
        employee->logLabel());
    // A missing stored photo becomes an empty string.
    const QString photo = _services.photoStore().photoFor(employee->persnr()).value_or(QString());
    _session.showEmployee(*employee, *status, photo);
    // Emitted after the session already shows the employee, with the same status.
    Q_EMIT employeeShown(*employee, *status);
}

QCoro::Task<bool> TerminalActions::_askPassword(const Employee &employee)
{
    if (!_services.settings().requirePassword()) {
        co_return true;
    }
    QPointer<TerminalActions> self(this);
    // The session's reset is stopped while the prompt is open.
    _session.stopReset();
    // The password lock is kept per employee, separate from the shared unknown-number key; a
    // persnr of 42 gives the key "kennwort:42".
    const QString key = QStringLiteral("kennwort:%1").arg(employee.persnr());
    // A key already blocked skips the prompt and shows the same lock feedback as a blocked unknown
    // number.
    const auto remaining = _services.loginLock().blocked(key);
    if (remaining) {
        _services.sound().error();
        _session.discardInput();
        _session.setFeedback(TerminalFeedback(FeedbackKind::error, LoginLock::message(*remaining)));
        _session.armDim();
        co_return false;
    }
    // A named check, not a temporary: GCC 12 destroys temporaries of a co_await expression
    // twice.
    const PasswordPrompt::CheckOperation check
        = [this, employee](QString password) { return _checkPassword(employee, password); };
    const bool accepted = co_await PasswordPrompt::show(_dialogParent.data(), employee, check);
    if (!self) {
        co_return false;
    }
    // A cancelled or failed prompt logs the abort, dims the screen and drops the typed number.
    if (!accepted) {
        _services.log().write(LogCategory::identify,
            QStringLiteral("Anmeldung ohne gültiges Kennwort abgebrochen"), employee.logLabel());
        _session.armDim();
        _session.discardInput();
    }
    co_return accepted;
}

// Returns nullopt when the password is accepted or the object is gone; otherwise it returns the
// text for the prompt: the lock message, the verifier's message or a default.
QCoro::Task<std::optional<QString>> TerminalActions::_checkPassword(
    Employee employee, QString password)
{
    // Checked again on each attempt, because the lock can start between two tries in the same
    // prompt.
    const QString key = QStringLiteral("kennwort:%1").arg(employee.persnr());
    const auto remaining = _services.loginLock().blocked(key);
    if (remaining) {
        co_return LoginLock::message(*remaining);
    }
    // The verifier is created on the first password check and reused afterwards.
    if (!_passwords) {
        _passwords = std::make_unique<PasswordVerifier>(_services.api());
    }
    QPointer<TerminalActions> self(this);
    const PasswordCheck check = co_await _passwords->verifyPassword(employee, password);
    if (!self) {
        co_return std::nullopt;
    }
    if (check.ok()) {
        _services.loginLock().registerSuccess(key);
        co_return std::nullopt;
    }
    // Each rejection counts as a failed login and against the per-employee key. The log line adds
    // the tries left and the lock length when they are present, e.g. "Kennwort abgelehnt, noch 2
    // Versuch(e)".
    _services.counters().countFailedLogin();
    const auto lock = _services.loginLock().registerFailure(key);
    QString line = QStringLiteral("Kennwort abgelehnt");
    if (check.triesLeft()) {
        line += QStringLiteral(", noch %1 Versuch(e)").arg(*check.triesLeft());
    }
    if (lock) {
        line += QStringLiteral(", gesperrt für %1").arg(LoginLock::describe(*lock));
    }
    _services.log().write(LogCategory::error, line, employee.logLabel());
    // A lock that has just begun takes precedence over the verifier's own message.
    if (lock) {
        co_return LoginLock::message(*lock);
    }
    co_return check.message().isEmpty() ? QStringLiteral("Das Kennwort stimmt nicht.")
                                        : check.message();
}

// ----- Bookings ------------------------------------------------------------------------

void TerminalActions::punch(PunchAction action)
{
    // The employee is copied by value into _guardedPunch below, so later changes to the session do
    // not alter this booking.
    const std::optional<Employee> &employee = _session.employee();
    if (!employee || _session.busy()) {
        return;
    }
    // The stamp is taken at the tap, so a slow or queued booking keeps the time the button was
    // pressed.
    const QDateTime tapped = _services.clock().now();
    const QString stamp = PunchService::stampTime(tapped);
    // An ambiguous wall-clock time only gets a log line; the booking goes ahead.
    if (const auto note = _wallClock.ambiguousTimeNote(tapped)) {
        _services.log().write(LogCategory::error, *note, employee->logLabel());
    }
    ConnectionMonitor &connection = _services.connection();
    // A clock that is off track is logged with its offset in whole seconds, or "?" when no offset
    // is known; it does not stop the booking.
    if (connection.clockOffTrack()) {
        const auto offset = connection.clockOffset();
        _services.log().write(LogCategory::error,
            QStringLiteral("Buchung bei abweichender Uhr: %1 s gegenüber dem Server")
                .arg(offset ? QString::number(
                         std::chrono::duration_cast<std::chrono::seconds>(*offset).count())
                            : QStringLiteral("?")));
    }
    // The tapped button stays marked pending until the guarded booking returns; _guardedPunch
    // clears it.
    _session.setPendingButton(punchActionButton(action));
    DetachedTask::run(_guardedPunch(action, *employee, stamp));
}

QCoro::Task<void> TerminalActions::_guardedPunch(
    PunchAction action, Employee employee, QString stamp)
{
    QPointer<TerminalActions> self(this);
    // The booking waits in a member: GCC 12 destroys the parameters of the booking coroutine
    // twice, so it takes none.
    _runningPunch = PunchRequest{ action, employee, stamp };
    const GuardedAction punch = [this] { return _punchAction(); };
    co_await _session.guard(punch);
    // The pending mark is cleared after the guard returns, and only while the object lives.
    if (self) {
        _session.setPendingButton(std::nullopt);
    }
}

QCoro::Task<void> TerminalActions::_punchAction()
{
    const PunchAction action = _runningPunch->action;
    const Employee employee = _runningPunch->employee;
    const QString stamp = _runningPunch->stamp;
    QPointer<TerminalActions> self(this);
    QString text = punchActionBookingText(action);
    QString extra;
    std::optional<UserStatus> status;
    std::optional<QvException> unreachable;
    // The status is reloaded first so that PunchGuard judges the current server state, not the one
    // on screen.
    try {
        status = co_await _services.punch().loadStatus(employee.userNr());
    } catch (const QvException &error) {
        if (error.kind() != QvErrorKind::network) {
            throw;
        }
        unreachable = error;
    }
    // An unreachable server before the booking still queues it, with the stamp of the tap.
    if (unreachable) {
        if (self) {
            _queuePunch(employee, action, stamp, *unreachable, text);
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    const QDateTime now = _services.clock().now();
    // A refusal shows its reason together with the freshly read status and arms the session
    // timeout, not the reset.
    const auto refusal = PunchGuard::punchRefusal(action, *status, now);
    if (refusal) {
        _services.counters().countRefusedPunch();
        _services.sound().error();
        _services.log().write(LogCategory::punch,
            QStringLiteral("%1 abgelehnt: %2").arg(text, *refusal), employee.logLabel());
        _session.setStatus(*status);
        _session.setFeedback(TerminalFeedback(FeedbackKind::error, *refusal));
        _session.armSessionTimeout();
        co_return;
    }
    // On a break the pause button ends it. The length runs from the last stamp's fields to now,
    // e.g. a last stamp at 12:00 and now 12:30 give 30 minutes; a negative length adds no
    // sentence.
    if (action == PunchAction::pause && status->presenceState() == PresenceState::onBreak) {
        text = QStringLiteral("Pause beendet");
        const auto &last = status->lastStampTime();
        if (last) {
            // Server times are wall-clock times of the terminal's zone: compare fields.
            const auto length
                = between(QDateTime(last->date(), last->time()), QDateTime(now.date(), now.time()));
            if (length.count() >= 0) {
                extra
                    = QStringLiteral(" Die Pause hat %1 gedauert.").arg(formatBreakLength(length));
            }
        }
    }
    try {
        // Pause maps to one toggle call, both to start a break and to end it.
        switch (action) {
        case PunchAction::come:
            co_await _services.punch().punchIn(employee.userNr(), stamp);
            break;
        case PunchAction::leave:
            co_await _services.punch().punchOut(employee.userNr(), stamp);
            break;
        case PunchAction::pause:
            co_await _services.punch().toggleBreak(employee.userNr(), stamp);
            break;
        }
    } catch (const QvException &error) {
        if (error.kind() != QvErrorKind::network) {
            throw;
        }
        unreachable = error;
    }
    // A network error on the booking call itself also queues the booking; any other error
    // propagates.
    if (unreachable) {
        if (self) {
            _queuePunch(employee, action, stamp, *unreachable, text);
        }
        co_return;
    }
    if (!self) {
        co_return;
    }
    // The status after the booking is best effort: any failure is only logged, and the booking
    // still counts as done.
    std::optional<UserStatus> after;
    try {
        after = co_await _services.punch().loadStatus(employee.userNr());
    } catch (const QvException &error) {
        if (self) {
            _services.log().write(LogCategory::error,
                QStringLiteral("Status nach der Buchung nicht lesbar: %1").arg(error.message()),
                employee.logLabel());
        }
    } catch (const std::exception &error) {
        if (self) {
            _services.log().write(LogCategory::error,
                QStringLiteral("Status nach der Buchung nicht lesbar: %1")
                    .arg(QString::fromUtf8(error.what())),
                employee.logLabel());
        }
    }
    if (!self) {
        co_return;
    }
    // Connection success, counter, sound and punchBooked follow even when `after` is empty.
    _services.connection().reportSuccess();
    _services.counters().countPunch();
    _services.sound().success();
    _services.log().write(LogCategory::punch,
        QStringLiteral("%1, Status danach: %2")
            .arg(text, after ? after->presenceStateText() : QStringLiteral("nicht gelesen")),
        employee.logLabel());
    Q_EMIT punchBooked(action, employee, after);
    // PunchGuard chooses the shown time from the server's last stamp when it was read, otherwise
    // from the current clock.
    const QDateTime shown = PunchGuard::confirmationTime(
        after ? after->lastStampTime() : std::nullopt, _services.clock().now());
    // Action text and time, then the break length if any, the farewell, and without a status a
    // note that the display was not updated.
    QString message = QStringLiteral("%1 um %2 Uhr.%3").arg(text, formatTime(shown), extra);
    const QString goodbye = farewell(action, employee);
    if (!goodbye.isEmpty()) {
        message += QLatin1Char(' ') + goodbye;
    }
    if (!after) {
        message += QStringLiteral(" Die Anzeige konnte nicht aktualisiert werden.");
    } else {
        _session.setStatus(*after);
    }
    _session.setFeedback(TerminalFeedback(FeedbackKind::success, message));
    _session.armReset(TerminalSession::confirmationTime);
}

// A queued booking keeps the tap's stamp plus the current time; the network error is reported to
// the connection monitor whether or not the queue keeps the booking.
void TerminalActions::_queuePunch(
    Employee employee, PunchAction action, QString stamp, QvException exception, QString text)
{
    const PendingPunch pending = PendingPunch::forEmployee(
        employee, punchActionPending(action), stamp, _services.clock().now());
    const bool kept = _services.queue().enqueue(pending);
    _services.connection().reportFailure(exception);
    if (!kept) {
        // The store could not keep it: saying "vorgemerkt" would promise a booking that is lost.
        _services.sound().error();
        _services.log().write(LogCategory::error,
            QStringLiteral("%1 nicht vorgemerkt: Speicher nicht beschreibbar").arg(text),
            employee.logLabel());
        _session.setFeedback(TerminalFeedback(FeedbackKind::error,
            QStringLiteral("Die Buchung konnte weder gesendet noch vorgemerkt werden."),
            QStringLiteral("Bitte erneut versuchen oder den Administrator verständigen.")));
        _session.armSessionTimeout();
        return;
    }
    // The confirmation shows the current time; the queued booking itself carries the stamp of the
    // tap.
    _services.counters().countQueued();
    _services.sound().success();
    _session.setFeedback(TerminalFeedback(FeedbackKind::success,
        QStringLiteral("%1 um %2 Uhr — vorgemerkt. Der Server ist gerade nicht erreichbar; die "
                       "Buchung wird automatisch nachgetragen.")
            .arg(text, formatTime(_services.clock().now()))));
    _session.armReset(TerminalSession::confirmationTime);
}

void TerminalActions::sendQueue()
{
    PunchQueue &queue = _services.queue();
    // An empty queue starts no task; otherwise the flush runs detached.
    if (queue.count() > 0) {
        DetachedTask::run(queue.flush());
    }
}

QString TerminalActions::farewell(PunchAction action, const Employee &employee) const
{
    // Breaks get no farewell.
    if (action == PunchAction::pause) {
        return {};
    }
    // Falls back to the name when the first name is empty.
    const QString name = employee.firstname().isEmpty() ? employee.name() : employee.firstname();
    const auto &list = action == PunchAction::come ? Farewell::afterCome() : Farewell::afterLeave();
    // The greeting is picked from the come or leave list by the current time and the user number,
    // then built with the farewell symbols from the settings.
    return Farewell::pick(list, _services.clock().now(), employee.userNr())
        .greeting(name, _services.settings().farewellSymbols());
}
