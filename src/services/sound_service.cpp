/*
 * Sends success and error tones through the signals player only while sound is enabled, and digit
 * clicks through the keys player only while key clicks are enabled, reading the settings afresh on
 * every call.
 */
#include "services/sound_service.h"

SoundService::SoundService(SettingsSource settings)
    : _settings(std::move(settings))
    , _signals(signalsPlayerId,
          [](const QString &asset, const QString &error) {
              return QStringLiteral("Signalton nicht abspielbar (%1): %2").arg(asset, error);
          })
    , _keys(keysPlayerId, [](const QString &, const QString &error) {
        // The keys player only ever plays keyAsset here, so its failure text leaves the asset out.
        return QStringLiteral("Tastenton nicht abspielbar: %1").arg(error);
    })
{ }

void SoundService::success()
{
    _play(successAsset);
}

void SoundService::error()
{
    _play(errorAsset);
}

void SoundService::key()
{
    if (_settings().keyClickEnabled())
        _keys.play(keyAsset);
}

bool SoundService::isEnabled() const
{
    return _settings().soundEnabled();
}

void SoundService::dispose()
{
    _keys.release();
    _signals.release();
}

void SoundService::_play(const QString &asset)
{
    if (isEnabled())
        _signals.play(asset);
}
