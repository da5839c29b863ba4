/*
 * Keeps offline bookings in a PendingPunchStore and replays them to PunchService, one coroutine
 * run at a time. enqueue writes to the store and, during a run, also to _addedDuringRun. flush
 * drops expired punches, sends the fresh ones in order, notes each finished one as done, and stops
 * at the first that must wait. _finishRun then saves the unsent rest plus the punches added
 * meanwhile as the new list. discardAll can cut a run short through _discardedDuringRun, and
 * _known caches server stamps for one run.
 */
#include "services/punch_queue.h"

#include "api/qv_exception.h"
#include "services/punch_service.h"

#include <QPointer>

#include <exception>
#include <optional>

namespace {

// The call after the switch is reached only for a value outside the three cases, which is then
// sent as a come.
QCoro::Task<void> send(PunchService &service, const PendingPunch &punch)
{
    switch (punch.action()) {
    case PendingAction::come:
        return service.punchIn(punch.userNr(), punch.stamptime());
    case PendingAction::leave:
        return service.punchOut(punch.userNr(), punch.stamptime());
    case PendingAction::pause:
        return service.toggleBreak(punch.userNr(), punch.stamptime());
    }
    return service.punchIn(punch.userNr(), punch.stamptime());
}

QString describe(const std::exception &error)
{
    // A QvException carries its own user-facing text; any other exception falls back to what(),
    // read as UTF-8.
    if (const auto *failure = dynamic_cast<const QvException *>(&error))
        return failure->text();
    return QString::fromUtf8(error.what());
}

} // namespace

PunchQueue::PunchQueue(TerminalLog log, PunchService &service, Clock clock, QObject *parent)
    : QObject(parent)
    , _log(std::move(log))
    , _service(service)
    , _store(std::move(clock))
{ }

void PunchQueue::load()
{
    _count = _store.load().size();
    if (_count < 1)
        return;
    _log.write(LogCategory::system,
        QStringLiteral("%1 Buchung(en) aus der Warteschlange übernommen").arg(_count));
    Q_EMIT changed();
}

bool PunchQueue::enqueue(const PendingPunch &punch)
{
    if (!_store.add(punch))
        return false;
    if (_flushing)
        _addedDuringRun.append(punch);
    // The count is read back from the store rather than incremented, so it shows what the store
    // holds after add.
    _count = _store.load().size();
    _log.write(LogCategory::punch,
        QStringLiteral("%1 vorgemerkt (%2) — Server nicht erreichbar, wird nachgetragen")
            .arg(pendingActionLabel(punch.action()), punch.stamptime()),
        punch.employee());
    Q_EMIT changed();
    return true;
}

QCoro::Task<void> PunchQueue::flush()
{
    // A second call during a run returns at once. Punches enqueued meanwhile are not sent by the
    // running loop but kept by its closing save.
    if (_flushing)
        co_return;
    const QList<PendingPunch> stored = _store.load();
    if (stored.isEmpty())
        co_return;
    _flushing = true;
    _addedDuringRun.clear();
    _discardedDuringRun = false;
    // Resetting _known makes this run fetch each employee's stamps anew instead of trusting an
    // earlier run's list.
    _known = KnownStamps();
    Q_EMIT changed();

    // Expired punches are logged and noted done before anything is sent. They are not in
    // split.fresh, so _finishRun never saves them again.
    const PendingPunchStore::Split split = _store.split(stored);
    for (const PendingPunch &punch : split.expired) {
        _logExpired(punch);
        (void)_store.markDone(punch);
    }

    // The QPointer shows whether the queue was destroyed while suspended; in that case no member
    // may be touched, so the run just ends.
    const QPointer<PunchQueue> self(this);
    qsizetype next = 0;
    try {
        while (next < split.fresh.size()) {
            const bool done = co_await _send(split.fresh[next]);
            if (!self)
                co_return;
            // A punch that must wait stops the run; mid(next) keeps it and every later fresh punch
            // in their order.
            if (!done)
                break;
            // Without the note (a full disk) the closing save still takes the punch out; a
            // run killed before that finds its stamp on the server next time.
            (void)_store.markDone(split.fresh[next]);
            ++next;
            // A discardAll during the awaited send has cleared the store. No further punch is
            // sent, and _finishRun keeps only punches added after the discard.
            if (_discardedDuringRun)
                break;
        }
    } catch (...) {
        // Whatever escapes, the punch in hand and those after it stay, and the run ends.
        if (self)
            _finishRun(split.fresh.mid(next));
        // The exception still reaches the awaiting caller. When the queue is gone, nothing is
        // saved and the stored list and journal stand as written.
        throw;
    }
    _finishRun(split.fresh.mid(next));
}

QList<PendingPunch> PunchQueue::pending() const
{
    return _store.load();
}

void PunchQueue::discardAll()
{
    // Counted before clearing so the log can name how many were dropped.
    const qsizetype discarded = _store.load().size();
    // When clearing fails, the run under way is not interrupted; only the count is refreshed from
    // what is still stored.
    if (!_store.clear()) {
        _count = _store.load().size();
        Q_EMIT changed();
        return;
    }
    if (_flushing) {
        _discardedDuringRun = true;
        _addedDuringRun.clear();
    }
    _count = 0;
    if (discarded > 0) {
        _log.write(LogCategory::admin,
            QStringLiteral("%1 wartende Buchung(en) über die Einstellungen verworfen")
                .arg(discarded));
    }
    Q_EMIT changed();
}

QCoro::Task<bool> PunchQueue::_send(PendingPunch punch)
{
    const QPointer<PunchQueue> self(this);
    const QString label = pendingActionLabel(punch.action());
    // A stamp time that does not parse skips the duplicate check and is sent straight away.
    const std::optional<QString> second = PunchService::stampSecond(punch.stamptime());
    if (second) {
        const bool onServer = co_await _alreadyStamped(punch, *second);
        if (!self)
            co_return false;
        if (onServer) {
            _log.write(LogCategory::punch,
                QStringLiteral("%1 von %2 stand bereits auf dem Server, nicht doppelt gebucht")
                    .arg(label, punch.stamptime()),
                punch.employee());
            // True takes the punch out of the queue without sending it again.
            co_return true;
        }
    }

    try {
        co_await send(_service, punch);
    } catch (const QvException &error) {
        if (!self)
            co_return false;
        // Only the server's own decision drops the punch; an error page or an unexpected
        // status says nothing about it, and the punch waits for the next run.
        if (error.kind() == QvErrorKind::network || error.kind() == QvErrorKind::authentication
            || (error.kind() == QvErrorKind::server && !error.isRefusal()))
            co_return false;
        _log.write(LogCategory::error,
            QStringLiteral("Wartende %1-Buchung von %2 wurde abgelehnt: %3")
                .arg(label, punch.stamptime(), error.message()),
            punch.employee());
        co_return true;
    }
    if (!self)
        co_return false;
    // Recording the booked second lets a later queued punch of this employee at the same second be
    // recognised in this run without a new request.
    if (second)
        _known.addBooked(punch.userNr(), *second);
    _log.write(LogCategory::punch,
        QStringLiteral("%1 nachgetragen (%2)").arg(label, punch.stamptime()), punch.employee());
    co_return true;
}

QCoro::Task<bool> PunchQueue::_alreadyStamped(PendingPunch punch, QString second)
{
    // The server's stamp list is requested only while _known has no list for this employee. A
    // failed request is logged and leaves the answer to whatever _known already holds.
    if (!_known.listed(punch.userNr())) {
        const QPointer<PunchQueue> self(this);
        try {
            const QSet<QString> listed = co_await _service.stampSecondsOf(punch.userNr());
            if (!self)
                co_return false;
            _known.takeListed(punch.userNr(), listed);
        } catch (const std::exception &error) {
            if (!self)
                co_return false;
            _log.write(LogCategory::error,
                QStringLiteral("Konnte vor dem Nachtragen nicht prüfen, ob die Buchung von %1 "
                               "schon steht: %2")
                    .arg(punch.stamptime(), describe(error)),
                punch.employee());
        }
    }
    co_return _known.contains(punch.userNr(), second);
}

void PunchQueue::_logExpired(const PendingPunch &punch) const
{
    _log.write(LogCategory::error,
        QStringLiteral("Wartende %1-Buchung von %2 verworfen: älter als %3 Stunden")
            .arg(pendingActionLabel(punch.action()), punch.stamptime())
            .arg(PendingPunchStore::maximumAge.count()),
        punch.employee());
}

void PunchQueue::_finishRun(QList<PendingPunch> remaining)
{
    // After a discard the unsent rest is dropped, but punches enqueued after it are still kept.
    QList<PendingPunch> kept = _discardedDuringRun ? QList<PendingPunch>() : std::move(remaining);
    kept.append(_addedDuringRun);
    // The oldest go first: if kept holds three more than maximumCount, its first three entries are
    // removed.
    if (kept.size() > PendingPunchStore::maximumCount)
        kept.remove(0, kept.size() - PendingPunchStore::maximumCount);
    // A failed save leaves the stored list and the journal of the finished punches, which
    // together still give what is left.
    (void)_store.save(kept);
    _count = _store.load().size();
    _flushing = false;
    _addedDuringRun.clear();
    _discardedDuringRun = false;
    _known = KnownStamps();
    Q_EMIT changed();
}
