/*
 * Keeps every employee's stamp pairs and applies the booking rules to them. Pairs sit in a hash by
 * the employee's CompanyIds key, then a date-ordered map by the pair's day(), then a list sorted
 * by start; add keeps that order, while lookups by pair or stamp number scan every list. The punch
 * operations find the running pair with _active, check the new time with _checkTime and only then
 * close and open pairs, so a Refusal leaves the book as it was. Pointers handed out point into the
 * lists and stay usable only until the next change to the book.
 */
#include "company/stamp_book.h"

#include "company/company_ids.h"
#include "company/refusal.h"

#include <QTimeZone>

#include <algorithm>

namespace {

QString clockText(const QDateTime &time)
{
    return time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

Refusal notStampedIn()
{
    return { QStringLiteral("Der Mitarbeiter ist nicht eingestempelt.") };
}

} // namespace

QList<StampPair> StampBook::pairsOf(const QString &userNr) const
{
    QList<StampPair> all;
    // A user without pairs gives an empty list; days come in ascending date order and each list is
    // already sorted by start, which makes the result oldest first.
    const auto days = _pairs.constFind(CompanyIds::key(userNr));
    if (days == _pairs.constEnd())
        return all;
    for (const QList<StampPair> &pairs : *days)
        all.append(pairs);
    return all;
}

QList<StampPair> StampBook::pairsOn(const QString &userNr, QDate day) const
{
    const auto days = _pairs.constFind(CompanyIds::key(userNr));
    return days == _pairs.constEnd() ? QList<StampPair>() : days->value(day);
}

const StampPair *StampBook::pair(const QString &pairNr) const
{
    // The const lookup reuses the mutable scan and hands the pointer back as const.
    return const_cast<StampBook *>(this)->_find(pairNr);
}

const StampPair *StampBook::pairOfStamp(const QString &stampNr) const
{
    // Open pairs have no leave number, so an empty search number is turned away before it could
    // match one.
    if (CompanyIds::isEmpty(stampNr))
        return nullptr;
    for (const auto &days : _pairs) {
        for (const QList<StampPair> &pairs : days) {
            for (const StampPair &candidate : pairs) {
                if (CompanyIds::same(candidate.comesNr, stampNr)
                    || CompanyIds::same(candidate.leavesNr, stampNr))
                    return &candidate;
            }
        }
    }
    return nullptr;
}

const StampPair *StampBook::active(const QString &userNr, const QDateTime &now) const
{
    return const_cast<StampBook *>(this)->_active(userNr, now);
}

StampBook::Presence StampBook::presence(const QString &userNr, const QDateTime &now) const
{
    // Only a pair within the active window counts: an open pair older than 16 hours leaves the
    // employee absent.
    const StampPair *running = active(userNr, now);
    if (!running)
        return Presence::absent;
    return running->isBreak() ? Presence::onBreak : Presence::present;
}

QDateTime StampBook::lastStamp(const QString &userNr) const
{
    QDateTime last;
    const auto days = _pairs.constFind(CompanyIds::key(userNr));
    if (days == _pairs.constEnd() || days->isEmpty())
        return last;
    // The newest day holds the newest stamps, except for a pair that ran past midnight.
    for (auto day = days->constEnd(); day != days->constBegin();) {
        --day;
        for (const StampPair &pair : *day) {
            const QDateTime newest = pair.isOpen() ? pair.from : pair.till;
            if (!last.isValid() || newest > last)
                last = newest;
        }
        if (last.isValid() && last.date() >= day.key())
            break;
    }
    return last;
}

void StampBook::add(const StampPair &pair)
{
    // operator[] creates the user and day entries on demand.
    QList<StampPair> &pairs = _pairs[CompanyIds::key(pair.userNr)][pair.day()];
    // upper_bound places the new pair after any with the same start, so equal starts keep the
    // order they were added in.
    const auto at = std::upper_bound(pairs.begin(), pairs.end(), pair,
        [](const StampPair &a, const StampPair &b) { return a.from < b.from; });
    pairs.insert(at, pair);
}

void StampBook::punchIn(const Punch &punch, bool force, const QDateTime &now)
{
    // A running pair blocks the come unless forced; forcing closes it at the new punch's time, so
    // the old pair ends exactly where the new one begins.
    if (StampPair *running = _active(punch.userNr, now)) {
        if (!force) {
            throw Refusal{ running->isBreak()
                    ? QStringLiteral(
                        "Der Mitarbeiter ist in der Pause. Bitte zuerst die Pause beenden.")
                    : QStringLiteral("Der Mitarbeiter ist bereits eingestempelt.") };
        }
        _checkTime(punch.userNr, punch.at, now);
        _close(*running, punch.at, punch.device);
    }
    // After a forced close the newest stamp is the end just set, equal to punch.at, so this check
    // only refuses on the unforced path.
    _checkTime(punch.userNr, punch.at, now);
    _open(punch, punch.mode);
}

bool StampBook::punchOut(const Punch &punch, const QDateTime &now)
{
    StampPair *running = _active(punch.userNr, now);
    if (!running)
        throw notStampedIn();
    _checkTime(punch.userNr, punch.at, now);
    // A working pair shorter than minimumPair is dropped rather than closed: with the default 60
    // s, a come at 08:00:00 and a leave at 08:00:45 remove the pair and return true. Break pairs
    // are closed whatever their length.
    if (!running->isBreak() && running->from.secsTo(punch.at) < _minimumPair.count()) {
        _remove(running->pairNr);
        return true;
    }
    _close(*running, punch.at, punch.device);
    return false;
}

void StampBook::toggleBreak(const Punch &punch, const QDateTime &now)
{
    StampPair *running = _active(punch.userNr, now);
    if (!running)
        throw notStampedIn();
    _checkTime(punch.userNr, punch.at, now);
    Punch next = punch;
    // The new pair keeps the running pair's workplace, not the one in the punch.
    next.workplaceNr = running->workplaceNr;
    // Closing and opening at the same punch time leaves no gap between the work and break pairs.
    const int mode = running->isBreak() ? StampPair::work : StampPair::breakTime;
    _close(*running, punch.at, punch.device);
    _open(next, mode);
}

QDate StampBook::finalize(
    const QString &pairNr, const QDateTime &till, const QString &comment, const QDateTime &now)
{
    // The pair is found by number, not through _active, so open pairs older than the active window
    // can be closed here.
    StampPair *found = _find(pairNr);
    if (!found)
        throw Refusal{ QStringLiteral("Das Stempelpaar %1 ist nicht vorhanden.").arg(pairNr) };
    if (!found->isOpen())
        throw Refusal{ QStringLiteral("Das Stempelpaar ist bereits abgeschlossen.") };
    // A till equal to the start is accepted and gives a pair of zero length.
    if (till < found->from)
        throw Refusal{ QStringLiteral("Das Ende liegt vor dem Beginn des Stempelpaars (%1).")
                           .arg(clockText(found->from)) };
    if (till > now)
        throw Refusal{ QStringLiteral("Das Ende liegt in der Zukunft.") };
    // The end may reach, but not pass, the start of the owner's next pair by start time.
    const QDateTime next = _nextFrom(*found);
    if (next.isValid() && till > next)
        throw Refusal{ QStringLiteral("Das Ende überschneidet sich mit der Buchung ab %1.")
                           .arg(clockText(next)) };
    found->till = till;
    found->leavesNr = CompanyIds::fresh();
    found->comment = comment;
    found->manual = true;
    return found->day();
}

void StampBook::addEntry(const Entry &entry, const QDateTime &now)
{
    if (!entry.from.isValid() || !entry.till.isValid() || entry.from >= entry.till)
        throw Refusal{ QStringLiteral("Das Ende muss nach dem Beginn liegen.") };
    // The limit is inclusive: 06:00 to 06:00 the next day passes, one second more is refused.
    if (entry.from.secsTo(entry.till) > 24 * 3600)
        throw Refusal{ QStringLiteral("Ein Nachtrag darf höchstens 24 Stunden umfassen.") };
    if (entry.till > now)
        throw Refusal{ QStringLiteral("Das Ende liegt in der Zukunft.") };
    // A single break bound without the other is refused just below.
    const bool withBreak = entry.breakFrom.isValid() || entry.breakTill.isValid();
    if (withBreak) {
        if (!entry.breakFrom.isValid() || !entry.breakTill.isValid()
            || entry.breakFrom >= entry.breakTill)
            throw Refusal{ QStringLiteral("Das Pausenende muss nach dem Pausenbeginn liegen.") };
        if (entry.breakFrom < entry.from || entry.breakTill > entry.till)
            throw Refusal{ QStringLiteral("Die Pause muss innerhalb der Arbeitszeit liegen.") };
    }
    for (const StampPair &booked : pairsOf(entry.userNr)) {
        // An open pair counts as lasting to the start of the next day in its own zone: one opened
        // on 2024-03-31 08:00 blocks entries until 2024-04-01 00:00.
        const QDateTime end = booked.isOpen()
            ? booked.from.date().addDays(1).startOfDay(booked.from.timeZone())
            : booked.till;
        // Intervals are half open, so a booking ending at 12:00 and an entry starting at 12:00 do
        // not clash.
        if (entry.from < end && booked.from < entry.till) {
            throw Refusal{ QStringLiteral("Überschneidet sich mit der Buchung ab %1.")
                               .arg(clockText(booked.from)) };
        }
    }

    // Every piece is a closed, manual pair with fresh pair, come and leave numbers.
    auto piece = [&entry](const QDateTime &from, const QDateTime &till, int mode) {
        StampPair pair;
        pair.pairNr = CompanyIds::fresh();
        pair.comesNr = CompanyIds::fresh();
        pair.leavesNr = CompanyIds::fresh();
        pair.userNr = entry.userNr;
        pair.from = from;
        pair.till = till;
        pair.mode = mode;
        pair.device = entry.device;
        pair.workplaceNr = entry.workplaceNr;
        pair.comment = entry.comment;
        pair.manual = true;
        return pair;
    };
    if (!withBreak) {
        add(piece(entry.from, entry.till, entry.mode));
        return;
    }
    // 08:00–16:00 with a break 12:00–12:30 gives three pairs: work 08:00–12:00, break 12:00–12:30,
    // work 12:30–16:00; a break touching either end drops that work piece.
    if (entry.from < entry.breakFrom)
        add(piece(entry.from, entry.breakFrom, entry.mode));
    add(piece(entry.breakFrom, entry.breakTill, StampPair::breakTime));
    if (entry.breakTill < entry.till)
        add(piece(entry.breakTill, entry.till, entry.mode));
}

QString StampBook::setWorkplace(const QString &stampNr, const QString &workplaceNr)
{
    // The const scan finds the pair; the mutable copy is then fetched again by pair number to
    // write it.
    const StampPair *found = pairOfStamp(stampNr);
    if (!found)
        throw Refusal{ QStringLiteral("Der Stempel %1 ist nicht vorhanden.").arg(stampNr) };
    StampPair *pair = _find(found->pairNr);
    pair->workplaceNr = workplaceNr;
    return pair->userNr;
}

StampPair *StampBook::_find(const QString &pairNr)
{
    if (CompanyIds::isEmpty(pairNr))
        return nullptr;
    for (auto &days : _pairs) {
        for (QList<StampPair> &pairs : days) {
            for (StampPair &candidate : pairs) {
                if (CompanyIds::same(candidate.pairNr, pairNr))
                    return &candidate;
            }
        }
    }
    return nullptr;
}

StampPair *StampBook::_active(const QString &userNr, const QDateTime &now)
{
    auto days = _pairs.find(CompanyIds::key(userNr));
    if (days == _pairs.end())
        return nullptr;
    // With now at 2024-03-31 06:00, earliest is 03-30 14:00: an open pair from 03-30 22:00 is
    // running, one from 03-30 08:00 is not. Within a day the latest start is tried first.
    const QDateTime earliest = now.addSecs(-std::chrono::seconds(activeWindow).count());
    for (auto day = days->end(); day != days->begin();) {
        --day;
        if (day.key() < earliest.date())
            break;
        for (auto pair = day->rbegin(); pair != day->rend(); ++pair) {
            if (pair->isOpen() && pair->from >= earliest)
                return &*pair;
        }
    }
    return nullptr;
}

void StampBook::_open(const Punch &punch, int mode)
{
    StampPair pair;
    // till and leavesNr stay unset, which leaves the pair open.
    pair.pairNr = CompanyIds::fresh();
    pair.comesNr = CompanyIds::fresh();
    pair.userNr = punch.userNr;
    pair.from = punch.at;
    pair.mode = mode;
    pair.device = punch.device;
    pair.workplaceNr = punch.workplaceNr;
    add(pair);
}

void StampBook::_close(StampPair &pair, const QDateTime &at, int device)
{
    pair.till = at;
    pair.leavesNr = CompanyIds::fresh();
    // The pair's device becomes the closing device.
    pair.device = device;
}

void StampBook::_remove(const QString &pairNr)
{
    for (auto &days : _pairs) {
        for (QList<StampPair> &pairs : days) {
            // All matching pairs of the first list holding any are erased; the scan then stops.
            const auto removed = std::remove_if(pairs.begin(), pairs.end(),
                [&](const StampPair &pair) { return CompanyIds::same(pair.pairNr, pairNr); });
            if (removed != pairs.end()) {
                pairs.erase(removed, pairs.end());
                return;
            }
        }
    }
}

void StampBook::_checkTime(const QString &userNr, const QDateTime &at, const QDateTime &now) const
{
    // With now at 08:00 and the 15-minute tolerance, 08:14 passes and 08:16 is refused.
    if (at > now.addSecs(std::chrono::seconds(futureTolerance).count()))
        throw Refusal{
            QStringLiteral("Die Stempelzeit %1 liegt in der Zukunft.").arg(clockText(at))
        };
    const QDateTime last = lastStamp(userNr);
    // A time equal to the last stamp is accepted.
    if (last.isValid() && at < last) {
        throw Refusal{ QStringLiteral("Die Stempelzeit %1 liegt vor dem letzten Stempel (%2).")
                           .arg(clockText(at), clockText(last)) };
    }
}

QDateTime StampBook::_nextFrom(const StampPair &after) const
{
    QDateTime next;
    for (const StampPair &candidate : pairsOf(after.userNr)) {
        // Only strictly later starts count; pairs starting at the same moment are ignored.
        if (candidate.from > after.from && (!next.isValid() || candidate.from < next))
            next = candidate.from;
    }
    return next;
}
