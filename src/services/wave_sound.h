#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include <optional>

/// The samples of a plain PCM wave file (RIFF/WAVE with a "fmt " and a "data" chunk) and
/// the audio format they are in. Compressed or truncated files are refused.
class WaveSound
{
public:
    static std::optional<WaveSound> parse(const QByteArray &file);

    const QAudioFormat &format() const { return _format; }
    const QByteArray &samples() const { return _samples; }

private:
    WaveSound(QAudioFormat format, QByteArray samples);

    QAudioFormat _format;
    QByteArray _samples;
};
