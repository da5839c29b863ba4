#pragma once

#include "platform/pcm_format.h"

#include <QByteArray>

#include <optional>

/// The samples of a plain PCM wave file (RIFF/WAVE with a "fmt " and a "data" chunk) and
/// the audio format they are in. Compressed or truncated files are refused.
class WaveSound
{
public:
    static std::optional<WaveSound> parse(const QByteArray &file);

    const PcmFormat &format() const { return _format; }
    const QByteArray &samples() const { return _samples; }

private:
    WaveSound(PcmFormat format, QByteArray samples);

    PcmFormat _format;
    QByteArray _samples;
};
