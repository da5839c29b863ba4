#include "services/sound_player.h"

#include <QAudioSink>
#include <QDebug>
#include <QFile>
#include <QMediaDevices>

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
    if (!sound || !_prepareSink(sound->format()))
        return;
    _buffer.close();
    _buffer.setData(sound->samples());
    _buffer.open(QIODevice::ReadOnly);
    _sink->start(&_buffer);
    if (_sink->error() != QAudio::NoError) {
        _reportFailure(
            QStringLiteral("Wiedergabe fehlgeschlagen (Fehler %1)").arg(int(_sink->error())));
        return;
    }
    ++_starts;
}

QAudio::State SoundPlayer::state() const
{
    return _sink ? _sink->state() : QAudio::StoppedState;
}

void SoundPlayer::release()
{
    _released = true;
    if (_sink)
        _sink->stop();
    _sink.reset();
    _buffer.close();
}

const WaveSound *SoundPlayer::_sound(const QString &asset)
{
    if (const auto known = _sounds.find(asset); known != _sounds.end())
        return &known->second;
    QFile file(QStringLiteral(":/assets/") + asset);
    if (!file.open(QIODevice::ReadOnly)) {
        _reportFailure(QStringLiteral("Datei %1 fehlt").arg(file.fileName()));
        return nullptr;
    }
    auto sound = WaveSound::parse(file.readAll());
    if (!sound) {
        _reportFailure(QStringLiteral("Datei %1 ist keine PCM-Wave-Datei").arg(file.fileName()));
        return nullptr;
    }
    return &_sounds.emplace(asset, std::move(*sound)).first->second;
}

bool SoundPlayer::_prepareSink(const QAudioFormat &format)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        // Terminals without speakers are common; say so once, not on every key.
        if (!_deviceMissingReported)
            _reportFailure(QStringLiteral("kein Audioausgang"));
        _deviceMissingReported = true;
        return false;
    }
    if (_sink)
        _sink->stop();
    if (!_sink || device != _device || _sink->format() != format) {
        _device = device;
        _sink = std::make_unique<QAudioSink>(device, format);
        _sink->setObjectName(_id);
    }
    return true;
}

void SoundPlayer::_reportFailure(const QString &error) const
{
    qWarning().noquote() << _failureText(_asset, error);
}
