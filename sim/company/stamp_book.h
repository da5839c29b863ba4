#pragma once

#include "company/stamp_pair.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>

#include <chrono>

/// The stamps of all employees and the rules of booking: "Kommt" opens a pair, "Geht" closes
/// it, "Pause" closes the working pair and opens a break pair or the other way round. Refuses
/// impossible bookings with a `Refusal`.
class StampBook
{
public:
    enum class Presence { present = 1, absent = 2, onBreak = 3 };

    /// An open pair counts as running for this long; older open pairs are forgotten punch-outs.
    static constexpr std::chrono::hours activeWindow{ 16 };
    /// A come and a leave closer than this delete each other, unless set otherwise.
    static constexpr std::chrono::seconds defaultMinimumPair{ 60 };
    /// Stamps may lie this far ahead of the server's clock (terminal clocks drift).
    static constexpr std::chrono::minutes futureTolerance{ 15 };

    struct Punch
    {
        QString userNr;
        QDateTime at;
        int mode = StampPair::work;
        int device = 2;
        QString workplaceNr;
    };

    struct Entry
    {
        QString userNr;
        QDateTime from;
        QDateTime till;
        QDateTime breakFrom; // invalid without a break
        QDateTime breakTill;
        QString workplaceNr;
        int mode = StampPair::work;
        int device = 2;
        QString comment;
    };

    /// Oldest first.
    QList<StampPair> pairsOf(const QString &userNr) const;
    QList<StampPair> pairsOn(const QString &userNr, QDate day) const;
    const StampPair *pair(const QString &pairNr) const;
    /// The pair that holds the stamp (come or leave) with this number.
    const StampPair *pairOfStamp(const QString &stampNr) const;
    const StampPair *active(const QString &userNr, const QDateTime &now) const;
    Presence presence(const QString &userNr, const QDateTime &now) const;
    QDateTime lastStamp(const QString &userNr) const;

    std::chrono::seconds minimumPair() const { return _minimumPair; }
    /// Tests that book come and leave in quick succession set this low.
    void setMinimumPair(std::chrono::seconds gap) { _minimumPair = gap; }

    /// A pair of the generated history, taken as it is.
    void add(const StampPair &pair);
    void punchIn(const Punch &punch, bool force, const QDateTime &now);
    /// True when the leave deleted its pair instead of closing it (see `minimumPair`).
    bool punchOut(const Punch &punch, const QDateTime &now);
    void toggleBreak(const Punch &punch, const QDateTime &now);
    /// Closes a forgotten pair afterwards. Returns the pair's day.
    QDate finalize(
        const QString &pairNr, const QDateTime &till, const QString &comment, const QDateTime &now);
    void addEntry(const Entry &entry, const QDateTime &now);
    /// Returns the owner of the stamp.
    QString setWorkplace(const QString &stampNr, const QString &workplaceNr);

private:
    StampPair *_find(const QString &pairNr);
    StampPair *_active(const QString &userNr, const QDateTime &now);
    void _open(const Punch &punch, int mode);
    void _close(StampPair &pair, const QDateTime &at, int device);
    void _remove(const QString &pairNr);
    void _checkTime(const QString &userNr, const QDateTime &at, const QDateTime &now) const;
    QDateTime _nextFrom(const StampPair &after) const;

    QHash<QString, QMap<QDate, QList<StampPair>>> _pairs; // user key → day → pairs by time
    std::chrono::seconds _minimumPair = defaultMinimumPair;
};
