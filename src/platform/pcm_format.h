#pragma once

#include <QtGlobal>

#include <chrono>

/// The layout of interleaved little-endian PCM samples.
struct PcmFormat
{
    enum class Sample { uint8, int16, int32 };

    Sample sample = Sample::int16;
    int channels = 0;
    int rate = 0;

    bool isValid() const { return channels > 0 && rate > 0; }
    int bytesPerFrame() const
    {
        const int bytes = sample == Sample::uint8 ? 1 : sample == Sample::int16 ? 2 : 4;
        return bytes * channels;
    }
    /// The bytes of whole frames that play for `duration`.
    qint64 bytesFor(std::chrono::microseconds duration) const
    {
        return qint64(rate) * duration.count() / 1'000'000 * bytesPerFrame();
    }
    std::chrono::microseconds durationOf(qint64 bytes) const
    {
        return std::chrono::microseconds(bytes / bytesPerFrame() * 1'000'000 / rate);
    }
    bool operator==(const PcmFormat &) const = default;
};
