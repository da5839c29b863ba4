#pragma once

#include "config/terminal_settings.h"
#include "services/heartbeat_state.h"
#include "util/clock.h"

#include <QByteArray>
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
    /// One write of the file; nothing while no path is set.
    void beat();

    /// None before the first write, then whether the last write succeeded.
    std::optional<bool> lastOutcome() const { return _lastOutcome; }

private:
    /// Creates the folder and replaces the file; returns the error, none on success.
    static std::optional<QString> _write(const QString &path, const QByteArray &text);
    static std::optional<QString> _writeDirectly(const QString &path, const QByteArray &text);

    SettingsSource _settings;
    StateSource _state;
    Report _report;
    Clock _clock;
    QTimer _timer;
    std::optional<bool> _lastOutcome;
};
