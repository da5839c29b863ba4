#pragma once

#include "config/terminal_settings.h"
#include "services/update_manifest.h"
#include "services/update_state.h"

#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

/// Reads the published version file (`updateFeedUrl`: an http(s) address or a file path)
/// every six hours and compares its version with the terminal's own. It only reports; it
/// installs nothing. Every failure ends in state `unknown` with a message, never in an error
/// to the caller. Emits `changed()` when the state, the published version or the message
/// changed.
///
/// A file is read on a thread of its own within the same time limit as a download, so a
/// stalled share never freezes the screen; a read that still hangs is waited for again by
/// the next check rather than started a second time.
class UpdateCheck : public QObject
{
    Q_OBJECT

public:
    using SettingsSource = std::function<TerminalSettings()>;
    /// The terminal's own version text, "" while unknown.
    using VersionSource = std::function<QString()>;

    static constexpr std::chrono::hours checkInterval{ 6 };
    static constexpr std::chrono::seconds fetchTimeout{ 10 };

    UpdateCheck(SettingsSource settings, VersionSource ownVersion, QObject *parent = nullptr);

    /// A check without waiting for it, then one every six hours.
    void start();
    /// One check on the current settings.
    QCoro::Task<void> check();
    /// Stops the timer and lets the listeners go.
    void dispose();

    UpdateState state() const { return _state; }
    const std::optional<UpdateManifest> &manifest() const { return _manifest; }
    const std::optional<QString> &message() const { return _message; }
    /// The German sentence for the current state.
    QString summary() const;

Q_SIGNALS:
    void changed();

private:
    struct Fetched
    {
        std::optional<QString> text;
        QString error;
    };

    QCoro::Task<Fetched> _fetch(QString source);
    static QCoro::Task<Fetched> _download(QString address);
    QCoro::Task<Fetched> _readInBackground(QString path);
    static Fetched _readFile(const QString &path);
    void _set(
        UpdateState state, std::optional<UpdateManifest> manifest, std::optional<QString> message);

    SettingsSource _settings;
    VersionSource _ownVersion;
    QTimer _timer;
    QFuture<Fetched> _reading;
    QString _readingPath;
    UpdateState _state = UpdateState::unknown;
    std::optional<UpdateManifest> _manifest;
    std::optional<QString> _message;
};
