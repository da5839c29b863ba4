#pragma once

#include "platform/type2_tag.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>
#include <chrono>
#include <optional>

class PcscContext;

/// Watches the PC/SC readers on a thread of its own: it waits in `SCardGetStatusChange` for
/// tokens and for readers coming and going, reads each token once when it is laid on, and
/// writes a token on request. It never blocks the thread that made it; results arrive as
/// queued signals.
class PcscReaderThread : public QThread
{
    Q_OBJECT

public:
    /// Whether the bytes read so far hold everything needed from a token.
    explicit PcscReaderThread(Type2Tag::Complete complete, QObject *parent = nullptr);
    /// Stops the thread and waits for it.
    ~PcscReaderThread() override;

    /// Writes `area` onto the token on a reader now, or onto the next one laid on before
    /// `timeout` passes; `writeFinished` or `writeTimedOut` tells how it went.
    void requestWrite(QByteArray area, QByteArray blankHead, std::chrono::milliseconds timeout);
    /// Drops a write that has not started.
    void cancelWrite();

Q_SIGNALS:
    /// The service runs (or not) with these readers attached; also the first report.
    void readersChanged(bool serviceRunning, const QStringList &readers);
    /// A token was laid on and read: `outcome` is a `Type2Tag::Outcome`.
    void tagRead(const QString &reader, const QByteArray &uid, const QByteArray &area, int outcome,
        const QString &detail);
    void writeFinished(int outcome, const QString &detail);
    void writeTimedOut();

protected:
    void run() override;

private:
    struct WriteRequest
    {
        QByteArray area;
        QByteArray blankHead;
        QDeadlineTimer deadline;
    };

    /// Runs with one established context until the service goes or the thread stops.
    void _watch(PcscContext &context);
    void _readToken(const PcscContext &context, const QString &reader);
    void _writeToken(
        const PcscContext &context, const QString &reader, const WriteRequest &request);
    std::optional<WriteRequest> _takeWrite();
    /// Drops a write whose token did not come in time and says so; false when there is none.
    bool _dropExpiredWrite();
    /// Wakes the waiting thread; repeated by `_recancel` until the thread has seen it, since
    /// a cancel that arrives just before the wait begins is lost.
    void _wake();

    Type2Tag::Complete _complete;
    QTimer _recancel;
    std::atomic<bool> _stopping = false;
    std::atomic<bool> _requestSeen = true;
    mutable QMutex _mutex;
    QWaitCondition _retry;
    PcscContext *_context = nullptr;
    std::optional<WriteRequest> _write;
};
