#pragma once

#include "util/clock.h"

#include <QDateTime>

#include <memory>

/// A clock that stands still until the test moves it.
class ManualClock
{
public:
    explicit ManualClock(const QDateTime &start);

    /// A Clock that reads this one; stays valid as long as the ManualClock lives.
    Clock clock() const;

    void set(const QDateTime &now);
    void advance(std::chrono::milliseconds by);
    QDateTime now() const;

private:
    std::shared_ptr<QDateTime> _now;
};
