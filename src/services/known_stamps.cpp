/*
 * Keeps stamp seconds per lower-cased user number in two separate maps, one for the server's list
 * and one for the run's own bookings. contains checks both maps.
 */
#include "services/known_stamps.h"

bool KnownStamps::listed(const QString &userNr) const
{
    return _listed.contains(key(userNr));
}

void KnownStamps::takeListed(const QString &userNr, const QSet<QString> &seconds)
{
    // Replaces any earlier list for that user instead of merging with it.
    _listed.insert(key(userNr), seconds);
}

void KnownStamps::addBooked(const QString &userNr, const QString &second)
{
    _booked[key(userNr)].insert(second);
}

bool KnownStamps::contains(const QString &userNr, const QString &second) const
{
    const QString user = key(userNr);
    // value() gives an empty set for an unknown user, so the answer is false and nothing is
    // inserted.
    return _listed.value(user).contains(second) || _booked.value(user).contains(second);
}

QString KnownStamps::key(const QString &userNr)
{
    // The server compares user numbers ignoring letter case.
    return userNr.toLower();
}
