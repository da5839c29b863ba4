#pragma once

#include <QString>

#include <functional>
#include <memory>

class QSoundEffect;

/// One audio player for short sound assets. A new request stops what it is playing and
/// starts the asset from its beginning. Playing never fails: a missing sound device or an
/// unreadable asset only costs the tone and is printed to the debug output.
class SoundPlayer
{
public:
    /// The debug text of a failure, from the asset and the technical error.
    using FailureText = std::function<QString(const QString &asset, const QString &error)>;

    SoundPlayer(QString id, FailureText failureText);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer &) = delete;
    SoundPlayer &operator=(const SoundPlayer &) = delete;

    /// The player identifier, also the object name of its audio effect.
    const QString &id() const { return _id; }
    /// The asset of the last request, "" before the first one.
    const QString &asset() const { return _asset; }

    /// Plays the asset below ":/assets/", e.g. "sounds/key.wav".
    void play(const QString &asset);
    /// Stops and frees the audio effect; later requests do nothing.
    void release();

private:
    void _reportFailure(const QString &error) const;

    QString _id;
    FailureText _failureText;
    QString _asset;
    std::unique_ptr<QSoundEffect> _effect;
};
