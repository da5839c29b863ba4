#pragma once

#include "util/clock.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <chrono>
#include <optional>

/// Defence against guessing: counts failed attempts per key (an employee, "#unbekannt" for
/// unknown staff numbers, "#admin" for the PIN) and, once the free tries are used up, blocks
/// the key for a waiting time that doubles with every further failure up to a cap.
/// The counts live in memory only; a new lock starts empty.
class LoginLock
{
public:
    using Delay = std::chrono::milliseconds;

    /// Cap of every block.
    static constexpr std::chrono::seconds maximumDelay{ 900 };
    /// A failure longer than this after the previous one starts counting from zero.
    static constexpr std::chrono::seconds resetTime{ 1800 };

    explicit LoginLock(bool enabled = true, qint64 tries = 3,
        Delay firstDelay = std::chrono::seconds(30), Clock clock = Clock());

    bool enabled() const { return _enabled; }
    qint64 tries() const { return _tries; }
    Delay firstDelay() const { return _firstDelay; }

    /// The remaining waiting time while the key is blocked, else none.
    std::optional<Delay> blocked(const QString &key) const;
    /// Counts a failure; returns the waiting time of the block it starts, else none.
    std::optional<Delay> registerFailure(const QString &key);
    /// Forgets the key.
    void registerSuccess(const QString &key);

    /// "{n} Sekunde(n)" up to 59 seconds, else "{n} Minute(n)"; both rounded up.
    static QString describe(Delay duration);
    /// "Zu viele Fehlversuche. Bitte in {describe} erneut versuchen."
    static QString message(Delay duration);

private:
    struct Attempts
    {
        qint64 count = 0;
        QDateTime lastFailure;
        /// Invalid while the key has not reached the free tries.
        QDateTime blockedUntil;
    };

    Delay _delayFor(qint64 extraFailures) const;

    bool _enabled;
    qint64 _tries;
    Delay _firstDelay;
    Clock _clock;
    QHash<QString, Attempts> _attempts;
};
