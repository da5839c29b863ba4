#pragma once

#include "util/clock.h"

#include <QDateTime>
#include <QObject>

/// What happened since the terminal screen started, for the system information page. The
/// counts live in memory only. Every count adds one and emits `changed()`.
class OperationCounters : public QObject
{
    Q_OBJECT

public:
    explicit OperationCounters(Clock clock = Clock(), QObject *parent = nullptr);

    /// A booking accepted by the server.
    void countPunch() { _count(_punches); }
    /// A booking refused by the server.
    void countRefusedPunch() { _count(_refusedPunches); }
    /// A wrong staff number or password.
    void countFailedLogin() { _count(_failedLogins); }
    /// The connection monitor notified while offline.
    void countOutage() { _count(_outages); }
    /// A booking put into the offline queue.
    void countQueued() { _count(_queued); }
    /// One entry that left the offline queue.
    void countReplayed() { _count(_replayed); }
    /// An error message shown on the terminal screen.
    void countError() { _count(_errors); }

    /// When counting began (local time).
    const QDateTime &since() const { return _since; }
    int punches() const { return _punches; }
    int refusedPunches() const { return _refusedPunches; }
    int failedLogins() const { return _failedLogins; }
    int outages() const { return _outages; }
    int queued() const { return _queued; }
    int replayed() const { return _replayed; }
    int errors() const { return _errors; }

Q_SIGNALS:
    void changed();

private:
    void _count(int &counter);

    QDateTime _since;
    int _punches = 0;
    int _refusedPunches = 0;
    int _failedLogins = 0;
    int _outages = 0;
    int _queued = 0;
    int _replayed = 0;
    int _errors = 0;
};
