#pragma once

#include "platform/pcm_format.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

/// One stream of PCM samples to the system's sound output, fed from a thread of its own so
/// that a slow sound server never holds up the screen. A new request cuts off what is
/// playing and starts from its beginning.
///
/// On Linux it speaks to the sound server through libpulse's simple interface: Qt
/// Multimedia's PulseAudio engine subscribes to server events and tears its context down
/// at process exit without its main-loop lock, which crashed the terminal at exit whenever a
/// closed stream's sink change arrived in that moment.
class AudioOutput
{
public:
    /// Receives the source of the request and the technical error when the output cannot
    /// play; called on the output's thread, once per run of failures.
    using FailureSink = std::function<void(const QString &source, const QString &error)>;

    /// `name` names the stream on the sound server.
    AudioOutput(QString name, FailureSink failure);
    /// Cuts off what plays and closes the stream.
    ~AudioOutput();
    AudioOutput(const AudioOutput &) = delete;
    AudioOutput &operator=(const AudioOutput &) = delete;

    /// Plays the samples from their beginning; `source` names them in a failure report.
    void play(const PcmFormat &format, const QByteArray &samples, const QString &source);
    /// A request is queued or its samples are still on their way to the speaker.
    bool isPlaying() const;
    /// How many requests played to their end.
    int completed() const;

private:
    class Worker;
    std::unique_ptr<Worker> _worker;
};
