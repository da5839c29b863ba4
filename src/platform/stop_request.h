#pragma once

#include <QObject>

class QSocketNotifier;

/// The system's request that the program end: SIGTERM (a service manager stopping it, a
/// shutdown) and SIGINT (Ctrl+C at a console), turned into a signal on the event loop. The
/// terminal then ends as after "Terminal beenden", with exit code 0, so that a kiosk service
/// starts it again only after a crash or a kill; the stand-in writes its bookings first.
///
/// One per process; while it lives it owns the two signals' handlers.
class StopRequest : public QObject
{
    Q_OBJECT

public:
    explicit StopRequest(QObject *parent = nullptr);
    ~StopRequest() override;

    /// "SIGTERM" or "SIGINT", for the log.
    static QString nameOf(int signalNumber);

Q_SIGNALS:
    void requested(int signalNumber);

private:
    void _readPending();

    QSocketNotifier *_notifier = nullptr;
};
