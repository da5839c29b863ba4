/*
 * Parses a RIFF WAVE file held in memory into its PCM format and its sample bytes. Chunks are
 * walked in order. The format chunk must come before the data chunk, and the first data chunk ends
 * the walk.
 */
#include "services/wave_sound.h"

namespace {

constexpr qsizetype headerSize = 12;
constexpr qsizetype chunkHeaderSize = 8;
constexpr qsizetype formatChunkSize = 16;
constexpr quint16 pcmFormat = 1;

quint16 little16(const QByteArray &bytes, qsizetype at)
{
    // Little-endian: the byte at position at is the low byte.
    return quint16(uchar(bytes.at(at)) | uchar(bytes.at(at + 1)) << 8);
}

quint32 little32(const QByteArray &bytes, qsizetype at)
{
    return quint32(little16(bytes, at)) | quint32(little16(bytes, at + 2)) << 16;
}

std::optional<PcmFormat::Sample> sampleFormatFor(quint16 bits)
{
    switch (bits) {
    case 8:
        return PcmFormat::Sample::uint8;
    case 16:
        return PcmFormat::Sample::int16;
    case 32:
        return PcmFormat::Sample::int32;
    default:
        return std::nullopt;
    }
}

} // namespace

WaveSound::WaveSound(PcmFormat format, QByteArray samples)
    : _format(format)
    , _samples(std::move(samples))
{ }

std::optional<WaveSound> WaveSound::parse(const QByteArray &file)
{
    // The twelve header bytes are RIFF, the overall size, which is not checked, and WAVE.
    if (file.size() < headerSize || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return std::nullopt;

    std::optional<PcmFormat> format;
    for (qsizetype at = headerSize; at + chunkHeaderSize <= file.size();) {
        const QByteArray id = file.mid(at, 4);
        const qsizetype size = little32(file, at + 4);
        const qsizetype body = at + chunkHeaderSize;
        // A chunk that claims more bytes than remain rejects the whole file. Comparing against the
        // remaining length avoids adding size to the position.
        if (size > file.size() - body)
            return std::nullopt;
        if (id == "fmt ") {
            // Only uncompressed PCM with at least the 16 standard format bytes is accepted. In the
            // body, offset 2 holds the channel count, 4 the sample rate and 14 the bits per
            // sample.
            if (size < formatChunkSize || little16(file, body) != pcmFormat)
                return std::nullopt;
            const auto sampleFormat = sampleFormatFor(little16(file, body + 14));
            if (!sampleFormat)
                return std::nullopt;
            PcmFormat parsed;
            parsed.channels = little16(file, body + 2);
            parsed.rate = int(little32(file, body + 4));
            parsed.sample = *sampleFormat;
            if (!parsed.isValid())
                return std::nullopt;
            format = parsed;
        } else if (id == "data") {
            if (!format)
                return std::nullopt;
            // The sample bytes are exactly the data chunk's body, without any padding byte.
            return WaveSound(*format, file.mid(body, size));
        }
        // Chunks are padded to an even length.
        at = body + size + (size % 2);
    }
    // Running out of chunks without reaching a data chunk gives none.
    return std::nullopt;
}
