#pragma once

#include "platform/audio_output.h"
#include "services/wave_sound.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

/// One audio output for short wave assets. A new request stops what it is playing and
/// starts the asset from its beginning. Playing never fails: a missing sound device or an
/// unreadable asset only costs the tone and is printed to the debug output.
///
/// Assets are decoded here and fed to an audio output of the player's own rather than
/// through QSoundEffect, whose shared sample cache can deadlock the process at exit while a
/// sample still loads. The output is opened with the first request.
class SoundPlayer
{
public:
    /// The debug text of a failure, from the asset and the technical error.
    using FailureText = std::function<QString(const QString &asset, const QString &error)>;

    SoundPlayer(QString id, FailureText failureText);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer &) = delete;
    SoundPlayer &operator=(const SoundPlayer &) = delete;

    /// The player identifier, also the name of its stream on the sound server.
    const QString &id() const { return _id; }
    /// The asset of the last request, "" before the first one.
    const QString &asset() const { return _asset; }
    /// How many requests went to the audio output, each to start from the asset's beginning.
    int starts() const { return _starts; }
    /// A request is still playing.
    bool isPlaying() const;
    /// How many requests played to their end.
    int completed() const;

    /// Plays the asset below ":/assets/", e.g. "sounds/key.wav".
    void play(const QString &asset);
    /// Stops and frees the audio output; later requests do nothing.
    void release();

private:
    const WaveSound *_sound(const QString &asset);
    void _reportFailure(const QString &asset, const QString &error) const;

    QString _id;
    FailureText _failureText;
    QString _asset;
    bool _released = false;
    int _starts = 0;
    std::map<QString, WaveSound> _sounds;
    std::unique_ptr<AudioOutput> _output;
};
