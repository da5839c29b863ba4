#pragma once

#include "services/pending_punch.h"
#include "util/clock.h"

#include <QList>
#include <QString>

#include <chrono>

/// Keeps the queued punches in the preferences store under `pending_punches`, one JSON text
/// per punch, oldest first, and the punches finished since in a PunchJournal.
///
/// Every operation opens the store, does its whole load-change-save and returns, without
/// suspending in between; on the one thread of the terminal no two operations can therefore
/// interleave. A write returns only after the store has been written to disk and reports
/// whether it was kept; a failed write leaves the previous content, on disk and in memory.
///
/// The queue is the stored list without the journal's punches. Every write of the list
/// takes them out and then empties the journal; a journal line that matches no stored punch
/// (the list was written, the journal not yet emptied) is left out.
class PendingPunchStore
{
public:
    static QString key();
    /// More punches than this are never kept; adding pushes out the oldest.
    static constexpr qsizetype maximumCount = 200;
    /// A punch queued longer ago than this is not sent any more.
    static constexpr std::chrono::hours maximumAge{ 24 };

    struct Split
    {
        QList<PendingPunch> fresh;
        QList<PendingPunch> expired;
    };

    explicit PendingPunchStore(Clock clock = Clock());

    /// The stored punches, oldest first. A store that cannot be read gives an empty list and
    /// an entry that is not a JSON object is skipped; both with a debug line. Punches of the
    /// journal are left out and, when there are any, written out of the store.
    QList<PendingPunch> load() const;
    /// Appends the punch, drops the oldest beyond maximumCount and saves. False when the store
    /// could not be read or written; then nothing changed.
    [[nodiscard]] bool add(const PendingPunch &punch) const;
    /// Replaces the stored list and empties the journal. False when it could not be written.
    [[nodiscard]] bool save(const QList<PendingPunch> &punches) const;
    /// Notes that the punch has left the queue, without rewriting the list: it is no longer
    /// loaded, also after the process was killed. False when the note could not be written.
    [[nodiscard]] bool markDone(const PendingPunch &punch) const;
    /// Removes every stored punch. False when that could not be written.
    [[nodiscard]] bool clear() const;
    /// Punches queued before now minus maximumAge are expired; both parts keep their order.
    Split split(const QList<PendingPunch> &punches) const;

private:
    Clock _clock;
};
