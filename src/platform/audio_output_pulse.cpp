/*
 * Plays PCM requests through libpulse-simple on one worker thread. play() puts the request into a
 * single pending slot under a mutex and wakes the thread, which takes it, opens or reuses a stream
 * for its format and writes it in chunks of about ten milliseconds, looking between chunks for a
 * newer request or shutdown. A request not yet taken is replaced by the next one, so only the
 * latest waits. Failures reach the sink once per run, and the stream is reopened for the next
 * request.
 */
#include "platform/audio_output.h"

#include <QCoreApplication>
#include <QLibrary>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <thread>

using namespace std::chrono_literals;

namespace {

// What the server holds ahead of the speaker: small, so that a new request cuts in at once.
constexpr std::chrono::microseconds bufferAhead = 40ms;
// Between two chunks the worker looks for a newer request.
constexpr std::chrono::microseconds chunkLength = 10ms;

struct Request
{
    PcmFormat format;
    QByteArray samples;
    QString source;
};

/// libpulse-simple, loaded with the first sound: its codec dependencies would otherwise be
/// loaded and relocated before the terminal's first frame.
struct PulseSimple
{
    decltype(&pa_simple_new) open = nullptr;
    decltype(&pa_simple_write) write = nullptr;
    decltype(&pa_simple_drain) drain = nullptr;
    decltype(&pa_simple_flush) flush = nullptr;
    decltype(&pa_simple_free) free = nullptr;
    decltype(&pa_strerror) describe = nullptr;

    /// The loaded library, or null when it is not on the system.
    static const PulseSimple *instance()
    {
        // Loaded once on the first call, with C++ guaranteeing thread-safe initialisation; a
        // failed load stays null and is not retried.
        static const std::optional<PulseSimple> loaded = load();
        return loaded ? &*loaded : nullptr;
    }

private:
    static std::optional<PulseSimple> load()
    {
        // Version 0 makes QLibrary look for the library with major version 0, so no unversioned
        // development link is needed.
        QLibrary simple(QStringLiteral("pulse-simple"), 0);
        QLibrary pulse(QStringLiteral("pulse"), 0);
        PulseSimple library;
        library.open = reinterpret_cast<decltype(open)>(simple.resolve("pa_simple_new"));
        library.write = reinterpret_cast<decltype(write)>(simple.resolve("pa_simple_write"));
        library.drain = reinterpret_cast<decltype(drain)>(simple.resolve("pa_simple_drain"));
        library.flush = reinterpret_cast<decltype(flush)>(simple.resolve("pa_simple_flush"));
        library.free = reinterpret_cast<decltype(free)>(simple.resolve("pa_simple_free"));
        library.describe = reinterpret_cast<decltype(describe)>(pulse.resolve("pa_strerror"));
        // All six entry points are required; a partly resolved library counts as absent.
        if (!library.open || !library.write || !library.drain || !library.flush || !library.free
            || !library.describe)
            return std::nullopt;
        return library;
    }
};

struct StreamFree
{
    // Only called on an opened stream, and opening needs the loaded library, so the instance is
    // not null here.
    void operator()(pa_simple *stream) const { PulseSimple::instance()->free(stream); }
};
using Stream = std::unique_ptr<pa_simple, StreamFree>;

pa_sample_format_t pulseFormat(PcmFormat::Sample sample)
{
    switch (sample) {
    case PcmFormat::Sample::uint8:
        return PA_SAMPLE_U8;
    case PcmFormat::Sample::int16:
        return PA_SAMPLE_S16LE;
    case PcmFormat::Sample::int32:
        return PA_SAMPLE_S32LE;
    }
    return PA_SAMPLE_INVALID;
}

QString pulseError(const PulseSimple &pulse, const char *step, int error)
{
    return QStringLiteral("%1: %2").arg(
        QLatin1String(step), QString::fromUtf8(pulse.describe(error)));
}

} // namespace

class AudioOutput::Worker
{
public:
    // _thread is the last member, so every other member is constructed before _run starts on the
    // new thread.
    Worker(QString name, FailureSink failure)
        : _application(QCoreApplication::applicationName().toUtf8())
        , _name(name.toUtf8())
        , _failure(std::move(failure))
        , _thread([this] { _run(); })
    { }

    ~Worker()
    {
        {
            const std::lock_guard lock(_mutex);
            // Set under the mutex so neither the wait in _run nor _cutIn can miss it; join then
            // waits for the current chunk and the stream's closing.
            _quit = true;
        }
        _wake.notify_one();
        _thread.join();
    }

    void play(Request request)
    {
        {
            const std::lock_guard lock(_mutex);
            // Overwrites any request the worker has not taken yet; _playing is set here so
            // isPlaying is true before the thread even wakes.
            _pending = std::move(request);
            _playing = true;
        }
        _wake.notify_one();
    }

    bool isPlaying() const
    {
        const std::lock_guard lock(_mutex);
        return _playing;
    }

    int completed() const
    {
        const std::lock_guard lock(_mutex);
        return _completed;
    }

private:
    void _run()
    {
        std::unique_lock lock(_mutex);
        for (;;) {
            // The predicate covers spurious wake-ups and a notify that came before the wait began.
            _wake.wait(lock, [this] { return _quit || _pending; });
            if (_quit)
                break;
            // Taken and cleared while locked, then played unlocked, so play() and the getters
            // never wait on the sound server.
            const Request request = std::move(*_pending);
            _pending.reset();
            lock.unlock();
            const bool played = _playToEnd(request);
            lock.lock();
            if (played)
                ++_completed;
            // When a newer request came in during playback, _playing stays true and the loop takes
            // it at once.
            if (!_pending)
                _playing = false;
        }
        lock.unlock();
        // Freed on the worker thread, the only thread that touches the stream.
        _stream.reset();
    }

    /// False when the request was cut off by a newer one or could not be played.
    bool _playToEnd(const Request &request)
    {
        if (!_openFor(request))
            return false;
        const PulseSimple &pulse = *PulseSimple::instance();
        // At least one frame, so the loop always advances even when ten milliseconds round down to
        // zero bytes.
        const qsizetype chunk
            = qMax<qsizetype>(request.format.bytesFor(chunkLength), request.format.bytesPerFrame());
        int error = 0;
        for (qsizetype at = 0; at < request.samples.size(); at += chunk) {
            if (_cutIn()) {
                (void)pulse.flush(_stream.get(), &error);
                return false;
            }
            const auto length = size_t(qMin(chunk, request.samples.size() - at));
            if (pulse.write(_stream.get(), request.samples.constData() + at, length, &error) < 0)
                return _fail(request.source, pulseError(pulse, "Schreiben", error));
        }
        if (pulse.drain(_stream.get(), &error) < 0)
            return _fail(request.source, pulseError(pulse, "Ausspielen", error));
        // A complete playback ends a run of failures, so the next failure is reported again.
        _failing = false;
        return true;
    }

    bool _openFor(const Request &request)
    {
        const PcmFormat &format = request.format;
        // The open stream is reused only for an identical format; any other format closes it and
        // opens one with the new sample spec.
        if (_stream && format == _streamFormat)
            return true;
        _stream.reset();
        const PulseSimple *pulse = PulseSimple::instance();
        if (!pulse)
            return _fail(
                request.source, QStringLiteral("kein Audioausgang (libpulse-simple fehlt)"));
        if (!format.isValid())
            return _fail(request.source, QStringLiteral("Format nicht unterstützt"));
        const pa_sample_spec layout{ pulseFormat(format.sample), uint32_t(format.rate),
            uint8_t(format.channels) };
        const auto unset = uint32_t(-1);
        // Only tlength is set, to about 40 ms of audio; uint32 -1 leaves maxlength, prebuf, minreq
        // and fragsize to the server.
        const pa_buffer_attr buffer{ unset, uint32_t(format.bytesFor(bufferAhead)), unset, unset,
            unset };
        int error = 0;
        _stream.reset(pulse->open(nullptr, _application.constData(), PA_STREAM_PLAYBACK, nullptr,
            _name.constData(), &layout, nullptr, &buffer, &error));
        if (!_stream)
            return _fail(request.source,
                QStringLiteral("kein Audioausgang (%1)")
                    .arg(pulseError(*pulse, "Verbinden", error)));
        _streamFormat = format;
        return true;
    }

    bool _cutIn() const
    {
        const std::lock_guard lock(_mutex);
        return _quit || _pending;
    }

    /// Reports the first of a run of failures; the stream is opened anew next time.
    bool _fail(const QString &source, const QString &error)
    {
        // Closing the stream makes _openFor connect anew for the next request, so playback
        // recovers once the server is reachable again.
        _stream.reset();
        if (!_failing)
            _failure(source, error);
        _failing = true;
        return false;
    }

    const QByteArray _application;
    const QByteArray _name;
    const FailureSink _failure;

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::optional<Request> _pending;
    bool _playing = false;
    bool _quit = false;
    int _completed = 0;

    // Only the worker thread touches these.
    Stream _stream;
    PcmFormat _streamFormat;
    bool _failing = false;

    std::thread _thread;
};

AudioOutput::AudioOutput(QString name, FailureSink failure)
    : _worker(std::make_unique<Worker>(std::move(name), std::move(failure)))
{ }

AudioOutput::~AudioOutput() = default;

void AudioOutput::play(const PcmFormat &format, const QByteArray &samples, const QString &source)
{
    _worker->play({ format, samples, source });
}

bool AudioOutput::isPlaying() const
{
    return _worker->isPlaying();
}

int AudioOutput::completed() const
{
    return _worker->completed();
}
