// Feeds arbitrary bytes as a wave file to the wave reader: it must not crash, its samples
// must lie inside the file, a sound it reads must read the same from a plain file written
// with its format and samples, and the sound output's figures for it must be sound.
#include "fuzz_require.h"
#include "services/wave_sound.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace {

void appendLittle(QByteArray &bytes, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char(value >> (8 * i) & 0xff));
}

/// The plainest file of the sound: "fmt " and "data" chunks only.
QByteArray plainFile(const WaveSound &sound)
{
    const PcmFormat &format = sound.format();
    const int bits = format.sample == PcmFormat::Sample::uint8 ? 8
        : format.sample == PcmFormat::Sample::int16            ? 16
                                                               : 32;
    QByteArray file("RIFF");
    appendLittle(file, quint32(36 + sound.samples().size()), 4);
    file.append("WAVEfmt ");
    appendLittle(file, 16, 4);
    appendLittle(file, 1, 2);
    appendLittle(file, quint32(format.channels), 2);
    appendLittle(file, quint32(format.rate), 4);
    appendLittle(file, quint32(format.rate * qint64(format.bytesPerFrame())), 4);
    appendLittle(file, quint32(format.bytesPerFrame()), 2);
    appendLittle(file, quint32(bits), 2);
    file.append("data");
    appendLittle(file, quint32(sound.samples().size()), 4);
    return file + sound.samples();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace std::chrono_literals;
    const QByteArray file(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<WaveSound> sound = WaveSound::parse(file);
    if (!sound)
        return 0;
    fuzzRequire(sound->format().isValid(), "a read sound has a valid format");
    fuzzRequire(sound->samples().size() <= file.size() && file.contains(sound->samples()),
        "the samples come from the file");
    // The sound output writes chunks of 10 ms and keeps 40 ms ahead.
    fuzzRequire(sound->format().bytesFor(10ms) >= 0 && sound->format().bytesFor(40ms) >= 0,
        "chunk sizes are not negative");
    fuzzRequire(
        sound->format().durationOf(sound->samples().size()) >= 0us, "the duration is not negative");

    const std::optional<WaveSound> again = WaveSound::parse(plainFile(*sound));
    fuzzRequire(again && again->format() == sound->format() && again->samples() == sound->samples(),
        "the sound reads the same from its plain file");
    return 0;
}
