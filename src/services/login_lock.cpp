/*
 * Tracks failed login attempts per key in memory and turns them into blocking delays.
 * registerFailure counts failures that come within resetTime of the previous one. From the
 * tries-th failure on, it stores a block end time whose length doubles with each further failure,
 * up to maximumDelay. blocked reads the remaining time from the clock, and registerSuccess forgets
 * the key. describe and message put a delay into words for the user.
 */
#include "services/login_lock.h"

namespace {

// Whole units rounded up, for positive and negative amounts alike.
qint64 ceilDiv(qint64 amount, qint64 unit)
{
    // For example, 1001 ms over 1000 gives 2. For -1001 the result is -1, because truncation
    // already rounds negative amounts up.
    const qint64 quotient = amount / unit;
    return amount % unit > 0 ? quotient + 1 : quotient;
}

} // namespace

LoginLock::LoginLock(bool enabled, qint64 tries, Delay firstDelay, Clock clock)
    : _enabled(enabled)
    , _tries(tries)
    , _firstDelay(firstDelay)
    , _clock(std::move(clock))
{ }

std::optional<LoginLock::Delay> LoginLock::blocked(const QString &key) const
{
    if (!_enabled)
        return std::nullopt;
    const auto found = _attempts.constFind(key);
    if (found == _attempts.cend() || !found->blockedUntil.isValid())
        return std::nullopt;
    // Measured against the clock on each call, so a block ends by itself without any timer.
    const Delay remaining{ _clock.now().msecsTo(found->blockedUntil) };
    if (remaining <= Delay::zero())
        return std::nullopt;
    return remaining;
}

std::optional<LoginLock::Delay> LoginLock::registerFailure(const QString &key)
{
    if (!_enabled)
        return std::nullopt;
    const QDateTime now = _clock.now();
    qint64 previous = 0;
    const auto found = _attempts.constFind(key);
    // A failure more than resetTime after the last one restarts the count at one. Because a fresh
    // Attempts replaces the entry, any earlier block end is dropped as well.
    if (found != _attempts.cend() && Delay(found->lastFailure.msecsTo(now)) <= resetTime)
        previous = found->count;

    Attempts attempts;
    attempts.count = previous + 1;
    attempts.lastFailure = now;
    std::optional<Delay> delay;
    // With 3 tries, failures 1 and 2 return none, the 3rd blocks for firstDelay, and the 4th
    // blocks for twice that.
    if (attempts.count >= _tries) {
        delay = _delayFor(attempts.count - _tries);
        attempts.blockedUntil = now.addMSecs(delay->count());
    }
    _attempts.insert(key, attempts);
    return delay;
}

void LoginLock::registerSuccess(const QString &key)
{
    _attempts.remove(key);
}

LoginLock::Delay LoginLock::_delayFor(qint64 extraFailures) const
{
    const Delay cap = maximumDelay;
    Delay delay = _firstDelay;
    // A delay of zero or less would never reach the cap; it stays as it is.
    for (qint64 i = 0; i < extraFailures && Delay::zero() < delay && delay < cap; ++i)
        delay *= 2;
    return std::min(delay, cap);
}

QString LoginLock::describe(Delay duration)
{
    const qint64 seconds = ceilDiv(duration.count(), 1000);
    // Above 59 seconds, the rounded-up seconds are rounded up again to minutes: 60 s gives "1
    // Minute" and 61 s gives "2 Minuten".
    if (seconds > 59) {
        const qint64 minutes = ceilDiv(seconds, 60);
        return QString::number(minutes)
            + (minutes == 1 ? QStringLiteral(" Minute") : QStringLiteral(" Minuten"));
    }
    return QString::number(seconds)
        + (seconds == 1 ? QStringLiteral(" Sekunde") : QStringLiteral(" Sekunden"));
}

QString LoginLock::message(Delay duration)
{
    return QStringLiteral("Zu viele Fehlversuche. Bitte in %1 erneut versuchen.")
        .arg(describe(duration));
}
