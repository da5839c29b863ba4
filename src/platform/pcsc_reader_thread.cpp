#include "platform/pcsc_reader_thread.h"

#include "platform/pcsc_card.h"
#include "platform/pcsc_context.h"

#include <QLoggingCategory>
#include <QMutexLocker>

#include <vector>

namespace {

// For measuring a tap: QT_LOGGING_RULES="qv.nfc.debug=true".
Q_LOGGING_CATEGORY(nfcDebug, "qv.nfc", QtInfoMsg)

/// How long to wait before asking a stopped or missing service again.
constexpr unsigned long serviceRetryMs = 3000;

} // namespace

PcscReaderThread::PcscReaderThread(Type2Tag::Complete complete, QObject *parent)
    : QThread(parent)
    , _complete(std::move(complete))
{
    _recancel.setInterval(std::chrono::milliseconds(20));
    connect(&_recancel, &QTimer::timeout, this, [this] {
        if (_requestSeen) {
            _recancel.stop();
        } else {
            _wake();
        }
    });
}

PcscReaderThread::~PcscReaderThread()
{
    _stopping = true;
    while (!wait(std::chrono::milliseconds(20))) {
        _wake();
    }
}

void PcscReaderThread::requestWrite(
    QByteArray area, QByteArray blankHead, std::chrono::milliseconds timeout)
{
    {
        QMutexLocker lock(&_mutex);
        _write = WriteRequest{ std::move(area), std::move(blankHead), QDeadlineTimer(timeout) };
    }
    _requestSeen = false;
    _wake();
    _recancel.start();
}

void PcscReaderThread::cancelWrite()
{
    QMutexLocker lock(&_mutex);
    _write.reset();
}

void PcscReaderThread::_wake()
{
    QMutexLocker lock(&_mutex);
    if (_context) {
        _context->cancel();
    }
    _retry.wakeAll();
}

std::optional<PcscReaderThread::WriteRequest> PcscReaderThread::_takeWrite()
{
    QMutexLocker lock(&_mutex);
    std::optional<WriteRequest> request = std::move(_write);
    _write.reset();
    return request;
}

bool PcscReaderThread::_dropExpiredWrite()
{
    {
        QMutexLocker lock(&_mutex);
        if (!_write || !_write->deadline.hasExpired()) {
            return false;
        }
        _write.reset();
    }
    Q_EMIT writeTimedOut();
    return true;
}

void PcscReaderThread::run()
{
    while (!_stopping) {
        PcscContext context;
        const LONG result = context.establish();
        if (result == SCARD_S_SUCCESS) {
            {
                QMutexLocker lock(&_mutex);
                _context = &context;
            }
            _watch(context);
            QMutexLocker lock(&_mutex);
            _context = nullptr;
        } else {
            Q_EMIT readersChanged(false, {});
        }
        if (_stopping) {
            break;
        }
        // The service is not there (or went away): ask again a little later. A write
        // waiting meanwhile finds no reader.
        if (_dropExpiredWrite()) {
            continue;
        }
        QMutexLocker lock(&_mutex);
        _requestSeen = true;
        _retry.wait(&_mutex, serviceRetryMs);
    }
}

void PcscReaderThread::_watch(PcscContext &context)
{
    QStringList readers = context.readers();
    Q_EMIT readersChanged(true, readers);

    // The readers' names stay alive in `names` while `states` points into them.
    std::vector<QByteArray> names;
    std::vector<Pcsc::ReaderState> states;
    const auto rebuild = [&](const std::vector<Pcsc::ReaderState> &before) {
        names.clear();
        names.emplace_back(PcscContext::plugAndPlayName());
        for (const QString &reader : std::as_const(readers)) {
            names.push_back(reader.toUtf8());
        }
        std::vector<Pcsc::ReaderState> next(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            next[i].szReader = names[i].constData();
            next[i].dwCurrentState = SCARD_STATE_UNAWARE;
            for (const Pcsc::ReaderState &old : before) {
                if (i > 0 && names[i] == old.szReader) {
                    next[i].dwCurrentState = old.dwEventState & ~SCARD_STATE_CHANGED;
                }
            }
        }
        // The service compares the count of readers in the high word with its own.
        next[0].dwCurrentState = static_cast<DWORD>(readers.size()) << 16;
        states = std::move(next);
    };
    rebuild({});
    // A write asked for while a token already lies on a reader starts at once.
    const auto writeOntoPresentToken = [&] {
        for (std::size_t i = 1; i < states.size(); ++i) {
            if (states[i].dwCurrentState & SCARD_STATE_PRESENT) {
                if (std::optional<WriteRequest> request = _takeWrite()) {
                    _writeToken(context, readers.at(static_cast<qsizetype>(i - 1)), *request);
                }
                return;
            }
        }
    };

    while (!_stopping) {
        // Marked before the request is looked at: a request made after this is woken again.
        _requestSeen = true;
        DWORD timeout = INFINITE;
        {
            QMutexLocker lock(&_mutex);
            if (_write) {
                timeout = static_cast<DWORD>(std::max<qint64>(0, _write->deadline.remainingTime()));
            }
        }
        const LONG result
            = context.waitForChange(states.data(), static_cast<DWORD>(states.size()), timeout);
        if (_stopping) {
            return;
        }
        if (result == SCARD_E_TIMEOUT || result == SCARD_E_CANCELLED) {
            if (!_dropExpiredWrite()) {
                writeOntoPresentToken();
            }
            continue;
        }
        if (result != SCARD_S_SUCCESS) {
            if (result == SCARD_E_UNKNOWN_READER || result == SCARD_E_READER_UNAVAILABLE) {
                // A reader vanished under the wait: start afresh with those still there.
                readers = context.readers();
                Q_EMIT readersChanged(true, readers);
                rebuild(states);
                continue;
            }
            // The service stopped: the outer loop asks for it again a little later.
            Q_EMIT readersChanged(false, {});
            return;
        }
        bool readersMoved = false;
        for (std::size_t i = 0; i < states.size(); ++i) {
            Pcsc::ReaderState &state = states[i];
            if (!(state.dwEventState & SCARD_STATE_CHANGED)) {
                continue;
            }
            if (i == 0) {
                readersMoved = true;
                continue;
            }
            const DWORD before = state.dwCurrentState;
            const DWORD now = state.dwEventState & ~SCARD_STATE_CHANGED;
            state.dwCurrentState = now;
            // The high word counts the events: a token taken away and laid on again between
            // two waits still shows as a new one.
            const bool laidOn = (now & SCARD_STATE_PRESENT) && !(now & SCARD_STATE_MUTE)
                && (!(before & SCARD_STATE_PRESENT) || (before >> 16) != (now >> 16));
            if (!laidOn) {
                continue;
            }
            const QString &reader = readers.at(static_cast<qsizetype>(i - 1));
            qCDebug(nfcDebug).noquote() << "Token aufgelegt an" << reader;
            if (std::optional<WriteRequest> request = _takeWrite()) {
                _writeToken(context, reader, *request);
            } else {
                _readToken(context, reader);
            }
        }
        if (readersMoved) {
            readers = context.readers();
            Q_EMIT readersChanged(true, readers);
            rebuild(states);
        }
        // The wake of a write request may come back as an ordinary change of a reader.
        writeOntoPresentToken();
    }
}

void PcscReaderThread::_readToken(const PcscContext &context, const QString &reader)
{
    PcscCard card;
    const LONG result = card.connect(context, reader);
    if (result != SCARD_S_SUCCESS) {
        Q_EMIT tagRead(reader, {}, {}, static_cast<int>(Type2Tag::Outcome::failed),
            QStringLiteral("Verbinden: %1").arg(PcscContext::describe(result)));
        return;
    }
    const PcscCard::Answer uid = card.uid();
    QByteArray area;
    const Type2Tag::Result read = Type2Tag(card).readDataArea(&area, _complete);
    qCDebug(nfcDebug).noquote() << "Token gelesen:" << area.size() << "Bytes" << read.detail;
    Q_EMIT tagRead(reader, uid.ok() ? uid.data : QByteArray(), area, static_cast<int>(read.outcome),
        read.detail);
}

void PcscReaderThread::_writeToken(
    const PcscContext &context, const QString &reader, const WriteRequest &request)
{
    PcscCard card;
    const LONG result = card.connect(context, reader);
    if (result != SCARD_S_SUCCESS) {
        // No token to speak to any more: it was taken away as soon as it was seen.
        Q_EMIT writeFinished(static_cast<int>(Type2Tag::Outcome::removed),
            QStringLiteral("Verbinden: %1").arg(PcscContext::describe(result)));
        return;
    }
    const Type2Tag::Result written = Type2Tag(card).writeDataArea(request.area, request.blankHead);
    Q_EMIT writeFinished(static_cast<int>(written.outcome), written.detail);
}
