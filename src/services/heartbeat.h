#pragma once

#include "config/terminal_settings.h"
#include "services/heartbeat_state.h"
#include "util/clock.h"

#include <QByteArray>
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

/// Rewrites a small JSON file at `heartbeatPath` every minute, so that people who look after
/// many terminals see from its age whether a terminal runs and from its content whether it
/// works. The file is replaced as a whole; a reader never sees half of it.
///
/// The file is written on a thread of its own, so a stalled share never freezes the screen;
/// the outcome is applied here. A write that still hangs at the next beat counts as failed,
/// and no second write is started beside it.
///
/// Never fails its caller: a file that cannot be written is reported once through the
/// report callback, and its recovery once.
class Heartbeat : public QObject
{
    Q_OBJECT

public:
    using SettingsSource = std::function<TerminalSettings()>;
    using StateSource = std::function<HeartbeatState()>;
    using Report = std::function<void(const QString &)>;

    static constexpr std::chrono::seconds interval{ 60 };

    Heartbeat(SettingsSource settings, StateSource state, Report report, Clock clock = Clock(),
        QObject *parent = nullptr);

    /// One beat now, then one every minute.
    void start();
    void stop();
    /// Starts one write of the file; nothing while no path is set. `beaten()` follows once
    /// its outcome is known.
    void beat();

    /// None before the first write, then whether the last write succeeded.
    std::optional<bool> lastOutcome() const { return _lastOutcome; }

Q_SIGNALS:
    /// A beat has its outcome (written, failed, or found the previous write still hanging).
    void beaten();

private:
    void _written();
    void _settle(const QString &path, const std::optional<QString> &error);

    /// Creates the folder and replaces the file; returns the error, none on success.
    static std::optional<QString> _write(const QString &path, const QByteArray &text);
    static std::optional<QString> _writeDirectly(const QString &path, const QByteArray &text);

    SettingsSource _settings;
    StateSource _state;
    Report _report;
    Clock _clock;
    QTimer _timer;
    QFutureWatcher<std::optional<QString>> _writing;
    QString _writingPath;
    std::optional<bool> _lastOutcome;
};
