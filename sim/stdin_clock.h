#pragma once

#include "util/clock.h"

#include <QDateTime>

#include <memory>
#include <mutex>

/// A clock set from standard input, one ISO date-time per line: the first line is the start,
/// each further line sets the clock and is answered with "Uhr: <date-time>" on standard
/// output once it applies, so that a caller can wait for it before its next request. The
/// lines are read on a thread of their own, so that no event loop is needed and the reading
/// works the same on every platform.
class StdinClock
{
public:
    /// Reads the first line; false, with `error` set, when there is none or it is no
    /// date-time.
    bool readStart(QString *error);
    /// Reads the further lines until standard input ends.
    void follow();

    /// Reads the time set last; stays valid after this object is gone.
    Clock clock() const;

private:
    struct Shared
    {
        std::mutex mutex;
        QDateTime now;
    };

    static void readLines(std::shared_ptr<Shared> shared);
    static QDateTime parse(const std::string &line);

    std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
};
