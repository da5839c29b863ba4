#pragma once

#include <QObject>

class QSocketNotifier;

/// The system's request that the terminal end: SIGTERM (a service manager stopping it, a
/// shutdown) and SIGINT (Ctrl+C at a console), turned into a signal on the event loop so
/// that the terminal ends as after "Terminal beenden": window state saved, log written, exit
/// code 0. A kiosk service therefore starts it again only after a crash or a kill.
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
