#pragma once

#include "config/terminal_settings.h"
#include "services/sound_player.h"

#include <functional>

/// The terminal's three short signals: a success tone after a booking, an error tone after
/// a failure (both only with `soundEnabled`) and a click per numpad digit (only with
/// `keyClickEnabled`). Tones and clicks have players of their own, so that a click never
/// cuts off a signal and a signal never cuts off a click. Nothing here ever fails.
class SoundService
{
public:
    using SettingsSource = std::function<TerminalSettings()>;

    static inline const QString signalsPlayerId = QStringLiteral("qvdazevodiro_signals");
    static inline const QString keysPlayerId = QStringLiteral("qvdazevodiro_keys");
    static inline const QString successAsset = QStringLiteral("sounds/success.wav");
    static inline const QString errorAsset = QStringLiteral("sounds/error.wav");
    static inline const QString keyAsset = QStringLiteral("sounds/key.wav");

    explicit SoundService(SettingsSource settings);

    void success();
    void error();
    void key();
    /// `soundEnabled` of the current settings.
    bool isEnabled() const;
    /// Frees the keys player, then the signals player; the service is silent afterwards.
    void dispose();

    const SoundPlayer &signalsPlayer() const { return _signals; }
    const SoundPlayer &keysPlayer() const { return _keys; }

private:
    void _play(const QString &asset);

    SettingsSource _settings;
    SoundPlayer _signals;
    SoundPlayer _keys;
};
