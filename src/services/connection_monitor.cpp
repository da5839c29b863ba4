/*
 * Tracks whether the server is reachable and the service account can log in. `check` runs the
 * connection test on freshly read settings, keeps the version and clock offset, and passes the
 * outcome through `_set`, which logs state changes and a clock warning. `reportFailure` and
 * `reportSuccess` let other server calls move the state and restart the timer through `schedule`.
 * `schedule` picks the retry interval while offline and the check interval otherwise, and each
 * tick launches a detached `check`. `_checking` keeps tests from overlapping.
 */
#include "services/connection_monitor.h"

#include "api/qv_exception.h"
#include "util/detached_task.h"

#include <QPointer>

#include <exception>

using namespace std::chrono_literals;

ConnectionMonitor::ConnectionMonitor(
    TerminalLog log, SettingsSource settings, ConnectionTestOptions testOptions, QObject *parent)
    : QObject(parent)
    , _log(std::move(log))
    , _settings(std::move(settings))
    , _testOptions(std::move(testOptions))
{
    _timer.setTimerType(Qt::CoarseTimer);
    connect(&_timer, &QTimer::timeout, this, &ConnectionMonitor::_tick);
}

QCoro::Task<void> ConnectionMonitor::start()
{
    // The guard notices if the monitor is destroyed while the first check is suspended, so
    // `schedule` is never called on a dead object.
    QPointer<ConnectionMonitor> self(this);
    co_await check();
    if (self)
        schedule();
}

QCoro::Task<void> ConnectionMonitor::check()
{
    // A call during a running test returns at once, so timer ticks and `start` cannot stack tests;
    // such a caller gets no result of its own.
    if (_checking)
        co_return;
    _checking = true;
    Q_EMIT changed();

    const TerminalSettings settings = _settings();
    // Without complete settings no test is attempted: the state goes offline with `notConfigured`,
    // and the check ends within the same call.
    if (!settings.isComplete()) {
        _setOffline(ConnectionFailure::notConfigured,
            QStringLiteral("Das Terminal ist noch nicht eingerichtet: Serveradresse oder "
                           "Systemkonto fehlen."));
        _checking = false;
        Q_EMIT changed();
        co_return;
    }

    QPointer<ConnectionMonitor> self(this);
    std::optional<ConnectionTestResult> result;
    std::exception_ptr failure;
    // The error is held instead of propagating so that `_checking` can be cleared and `changed()`
    // sent first; if the monitor died during the await, it is rethrown without touching any
    // member.
    try {
        result = co_await ConnectionTest::testConnection(settings, _testOptions);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        if (failure)
            std::rethrow_exception(failure);
        co_return;
    }
    if (failure) {
        _checking = false;
        Q_EMIT changed();
        std::rethrow_exception(failure);
    }

    // A missing or empty version keeps the last known one.
    if (result->version() && !result->version()->isEmpty())
        _serverVersion = *result->version();
    // Overwritten by every finished test, so `clockOffTrack` and the warning in `_set` follow the
    // latest result.
    _clockOffset = result->clockOffset();
    if (result->isSuccess())
        _setOnline();
    else
        _set(ConnectionState::offline, result->failure(), result->message());
    _checking = false;
    Q_EMIT changed();
}

void ConnectionMonitor::reportFailure(const QvException &exception)
{
    std::optional<ConnectionFailure> failure;
    if (exception.kind() == QvErrorKind::network)
        failure = ConnectionFailure::unreachable;
    else if (exception.kind() == QvErrorKind::authentication)
        failure = ConnectionFailure::accountRefused;
    // Other error kinds, and a state that is already offline, change nothing, so repeated failures
    // neither log again nor push the retry time back.
    if (!failure || _state == ConnectionState::offline)
        return;
    _setOffline(*failure, exception.message());
    schedule();
}

void ConnectionMonitor::reportSuccess()
{
    // Already online: the running timer is left alone.
    if (_state == ConnectionState::online)
        return;
    _setOnline();
    schedule();
}

void ConnectionMonitor::schedule()
{
    _timer.stop();
    // Both intervals are read from the settings again on each call, so a changed setting takes
    // effect at the next `schedule`; `unknown` uses the check interval.
    const std::chrono::seconds interval
        = _state == ConnectionState::offline ? retryInterval() : checkInterval();
    _nextCheckAt = _testOptions.clock.now().addSecs(interval.count());
    _timer.start(interval);
}

void ConnectionMonitor::dispose()
{
    _timer.stop();
    disconnect(this, &ConnectionMonitor::changed, nullptr, nullptr);
}

std::chrono::seconds ConnectionMonitor::checkInterval() const
{
    return _settings().connectionCheckInterval();
}

std::chrono::seconds ConnectionMonitor::retryInterval() const
{
    return _settings().connectionRetryInterval();
}

bool ConnectionMonitor::clockOffTrack() const
{
    // Both bounds are inclusive: 59 seconds either way is fine, 60 or -60 counts as off track.
    return _clockOffset && (*_clockOffset >= 60s || *_clockOffset <= -60s);
}

void ConnectionMonitor::_tick()
{
    // The interval stays as it was started; only `schedule` changes it.
    _nextCheckAt = _testOptions.clock.now().addMSecs(_timer.intervalAsDuration().count());
    // A timer slot cannot await, so the check runs detached; the timer repeats with the interval
    // it was started with.
    DetachedTask::run(check());
}

void ConnectionMonitor::_setOnline()
{
    _set(ConnectionState::online, std::nullopt, std::nullopt);
}

void ConnectionMonitor::_setOffline(ConnectionFailure failure, QString reason)
{
    _set(ConnectionState::offline, failure, std::move(reason));
}

void ConnectionMonitor::_set(
    ConnectionState state, std::optional<ConnectionFailure> failure, std::optional<QString> reason)
{
    // Failure and reason are replaced even when the state stays the same; only a real change is
    // logged and signalled.
    const ConnectionState previous = _state;
    _state = state;
    _failure = failure;
    _reason = std::move(reason);
    // `lastOnline` moves forward on every online result, not only on a change of state.
    if (state == ConnectionState::online)
        _lastOnline = _testOptions.clock.now();

    if (state != previous) {
        _log.write(LogCategory::connection,
            state == ConnectionState::online
                ? QStringLiteral("Verbindung zum Server steht")
                : QStringLiteral("Verbindung verloren: %1")
                      .arg(_reason.value_or(QStringLiteral("unbekannte Ursache"))));
        Q_EMIT changed();
    }

    // The warning is logged once per stretch off track and re-armed when the clock is back in
    // range. The minutes are truncated toward zero: 90 seconds logs 1, -150 seconds logs -2.
    if (!clockOffTrack()) {
        _clockWarned = false;
    } else if (!_clockWarned) {
        _clockWarned = true;
        const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(*_clockOffset);
        _log.write(LogCategory::connection,
            QStringLiteral("Uhrzeit weicht um %1 Minuten von der Serverzeit ab — Buchungen "
                           "könnten falsche Zeiten erhalten")
                .arg(minutes.count()));
    }
}
