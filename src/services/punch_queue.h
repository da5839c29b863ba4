#pragma once

#include "services/known_stamps.h"
#include "services/pending_punch.h"
#include "services/pending_punch_store.h"
#include "services/terminal_log.h"
#include "util/clock.h"

#include <QCoroTask>
#include <QList>
#include <QObject>

class PunchService;

/// Bookings that could not reach the server, kept on disk and sent later exactly once.
///
/// A punch leaves the queue when it was sent, when the server already has its stamp, when
/// the server refuses it, or when it is older than 24 hours; an administrator can also
/// discard all of them. Listeners read `count` and `flushing` when `changed` is emitted.
///
/// A run asks the server for an employee's stamps once and remembers what it booked itself,
/// so that each punch costs one request. Each punch that leaves the queue is noted in the
/// store's journal before the next one is sent; the list itself is written once, at the end.
class PunchQueue : public QObject
{
    Q_OBJECT

public:
    /// `service` must outlive the queue.
    PunchQueue(
        TerminalLog log, PunchService &service, Clock clock = Clock(), QObject *parent = nullptr);

    /// The number of stored punches as last known.
    qsizetype count() const { return _count; }
    /// A sending run is under way.
    bool flushing() const { return _flushing; }

    /// Reads the store at start-up.
    void load();
    /// Stores the punch; it is on disk when this returns true. False when the store could
    /// not keep it: the punch is then not queued and the caller must not say it will be
    /// sent later.
    [[nodiscard]] bool enqueue(const PendingPunch &punch);
    /// One sending run; returns at once while another run is under way.
    QCoro::Task<void> flush();
    /// The stored punches, oldest first.
    QList<PendingPunch> pending() const;
    /// Drops every stored punch, also those of a run under way.
    void discardAll();

Q_SIGNALS:
    void changed();

private:
    /// Sends one fresh punch; false when the run has to stop with this punch kept.
    QCoro::Task<bool> _send(PendingPunch punch);
    /// Whether the server, or this run, has a stamp of the punch's employee at its second;
    /// a check that fails is logged and counts as no.
    QCoro::Task<bool> _alreadyStamped(PendingPunch punch, QString second);
    void _logExpired(const PendingPunch &punch) const;
    void _finishRun(QList<PendingPunch> remaining);

    TerminalLog _log;
    PunchService &_service;
    PendingPunchStore _store;
    qsizetype _count = 0;
    bool _flushing = false;
    /// Punches queued while a run is under way; the run's closing save keeps them.
    QList<PendingPunch> _addedDuringRun;
    /// discardAll() was called while a run was under way.
    bool _discardedDuringRun = false;
    /// The stamps the run under way knows of.
    KnownStamps _known;
};
