#pragma once

#include "api/connection_failure.h"
#include "api/connection_test.h"
#include "config/terminal_settings.h"
#include "services/connection_state.h"
#include "services/terminal_log.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class QvException;

/// Knows whether the terminal can reach its server and log in with the service account.
///
/// Runs the connection test at start and then on a timer, takes hints from server calls that
/// succeeded or failed for connection reasons, logs every change of state and a clock that
/// is off by a minute or more, and emits `changed()` at the start and end of every check and
/// on every change of state.
class ConnectionMonitor : public QObject
{
    Q_OBJECT

public:
    using SettingsSource = std::function<TerminalSettings()>;
    using Duration = std::chrono::milliseconds;

    /// `testOptions.clock` is also the monitor's own "now" (`lastOnline`, `nextCheckAt`).
    ConnectionMonitor(TerminalLog log, SettingsSource settings,
        ConnectionTestOptions testOptions = {}, QObject *parent = nullptr);

    /// The first check, then the timer.
    QCoro::Task<void> start();
    /// One connection test on the current settings; does nothing while a check runs.
    /// An error that escapes the test passes on after `checking` was cleared.
    QCoro::Task<void> check();
    /// A server call failed: a network or login failure marks the server offline; other
    /// failures (a refused booking, an unknown staff number) leave the state alone.
    void reportFailure(const QvException &exception);
    /// A server call succeeded: the server is online.
    void reportSuccess();
    /// (Re)starts the timer with the interval the current state and settings call for.
    void schedule();
    /// Stops the timer and lets the listeners go.
    void dispose();

    /// The last non-empty version the server's ping reported.
    const QString &serverVersion() const { return _serverVersion; }
    ConnectionState state() const { return _state; }
    /// Why the server is offline, for the user; none while online.
    const std::optional<QString> &reason() const { return _reason; }
    /// What failed while offline, for decisions; none while online.
    const std::optional<ConnectionFailure> &failure() const { return _failure; }
    bool checking() const { return _checking; }
    /// Terminal clock minus server clock from the last test that reached the ping.
    const std::optional<Duration> &clockOffset() const { return _clockOffset; }
    /// The last time the server was found or reported online.
    const std::optional<QDateTime> &lastOnline() const { return _lastOnline; }
    /// When the timer fires next; none before the first `schedule`.
    const std::optional<QDateTime> &nextCheckAt() const { return _nextCheckAt; }

    std::chrono::seconds checkInterval() const;
    /// The interval while offline: the check interval, but at most 30 seconds.
    std::chrono::seconds retryInterval() const;
    /// The clocks differ by a minute or more.
    bool clockOffTrack() const;

Q_SIGNALS:
    void changed();

private:
    void _tick();
    void _setOnline();
    void _setOffline(ConnectionFailure failure, QString reason);
    void _set(ConnectionState state, std::optional<ConnectionFailure> failure,
        std::optional<QString> reason);

    TerminalLog _log;
    SettingsSource _settings;
    ConnectionTestOptions _testOptions;
    QTimer _timer;
    QString _serverVersion;
    ConnectionState _state = ConnectionState::unknown;
    std::optional<QString> _reason;
    std::optional<ConnectionFailure> _failure;
    bool _checking = false;
    bool _clockWarned = false;
    std::optional<Duration> _clockOffset;
    std::optional<QDateTime> _lastOnline;
    std::optional<QDateTime> _nextCheckAt;
};
