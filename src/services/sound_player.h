#pragma once

#include "services/wave_sound.h"

#include <QAudio>
#include <QAudioDevice>
#include <QBuffer>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QAudioSink;

/// One audio output for short wave assets. A new request stops what it is playing and
/// starts the asset from its beginning. Playing never fails: a missing sound device or an
/// unreadable asset only costs the tone and is printed to the debug output.
///
/// Assets are decoded here and fed to an audio sink rather than through QSoundEffect,
/// whose shared sample cache can deadlock the process at exit while a sample still loads.
class SoundPlayer
{
public:
    /// The debug text of a failure, from the asset and the technical error.
    using FailureText = std::function<QString(const QString &asset, const QString &error)>;

    SoundPlayer(QString id, FailureText failureText);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer &) = delete;
    SoundPlayer &operator=(const SoundPlayer &) = delete;

    /// The player identifier, also the object name of its audio sink.
    const QString &id() const { return _id; }
    /// The asset of the last request, "" before the first one.
    const QString &asset() const { return _asset; }
    /// The state of the audio output; stopped when there is none.
    QAudio::State state() const;
    /// How many requests started playing, each from the asset's beginning.
    int starts() const { return _starts; }

    /// Plays the asset below ":/assets/", e.g. "sounds/key.wav".
    void play(const QString &asset);
    /// Stops and frees the audio output; later requests do nothing.
    void release();

private:
    const WaveSound *_sound(const QString &asset);
    bool _prepareSink(const QAudioFormat &format);
    void _reportFailure(const QString &error) const;

    QString _id;
    FailureText _failureText;
    QString _asset;
    bool _released = false;
    bool _deviceMissingReported = false;
    int _starts = 0;
    std::map<QString, WaveSound> _sounds;
    QAudioDevice _device;
    QBuffer _buffer;
    std::unique_ptr<QAudioSink> _sink;
};
