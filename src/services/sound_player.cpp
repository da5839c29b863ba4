/*
 * Plays WAV assets from the Qt resources through one AudioOutput created on the first successful
 * play. Each asset is parsed once and cached in _sounds. Assets that cannot be found or parsed,
 * and failures the output reports from its own thread, go through the failure text callback to a
 * warning. After release(), play does nothing and the output is gone; the destructor calls
 * release().
 */
#include "services/sound_player.h"

#include <QDebug>
#include <QFile>

SoundPlayer::SoundPlayer(QString id, FailureText failureText)
    : _id(std::move(id))
    , _failureText(std::move(failureText))
{ }

SoundPlayer::~SoundPlayer()
{
    release();
}

void SoundPlayer::play(const QString &asset)
{
    if (_released)
        return;
    _asset = asset;
    const WaveSound *sound = _sound(asset);
    if (!sound)
        return;
    if (!_output) {
        // The output's thread reports with the asset it was given, not the player's latest.
        _output = std::make_unique<AudioOutput>(_id,
            [this](const QString &failed, const QString &error) { _reportFailure(failed, error); });
    }
    _output->play(sound->format(), sound->samples(), asset);
    // _starts counts only the plays that reached the output, not those whose asset failed to load.
    ++_starts;
}

bool SoundPlayer::isPlaying() const
{
    return _output && _output->isPlaying();
}

int SoundPlayer::completed() const
{
    return _output ? _output->completed() : 0;
}

void SoundPlayer::release()
{
    _released = true;
    _output.reset();
}

const WaveSound *SoundPlayer::_sound(const QString &asset)
{
    // A parsed asset is cached, so each file is read once. A failed asset is not cached: every
    // later play reads it again and reports again.
    if (const auto known = _sounds.find(asset); known != _sounds.end())
        return &known->second;
    QFile file(QStringLiteral(":/assets/") + asset);
    if (!file.open(QIODevice::ReadOnly)) {
        _reportFailure(asset, QStringLiteral("Datei %1 fehlt").arg(file.fileName()));
        return nullptr;
    }
    auto sound = WaveSound::parse(file.readAll());
    if (!sound) {
        _reportFailure(
            asset, QStringLiteral("Datei %1 ist keine PCM-Wave-Datei").arg(file.fileName()));
        return nullptr;
    }
    // The returned pointer refers to the entry inside _sounds, not to the local optional.
    return &_sounds.emplace(asset, std::move(*sound)).first->second;
}

void SoundPlayer::_reportFailure(const QString &asset, const QString &error) const
{
    qWarning().noquote() << _failureText(asset, error);
}
