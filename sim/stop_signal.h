#pragma once

#include <QObject>
#include <QTimer>

/// Ends the event loop on SIGINT or SIGTERM. The handler only sets a flag (all a signal
/// handler may safely do); a short timer notices it on the event loop's thread.
class StopSignal : public QObject
{
    Q_OBJECT

public:
    explicit StopSignal(QObject *parent = nullptr);

Q_SIGNALS:
    void stopRequested();

private:
    QTimer _poll;
};
