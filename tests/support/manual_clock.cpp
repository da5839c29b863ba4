/*
 * Makes a test clock whose time lives behind a shared pointer, so every Clock handed out by
 * clock() sees each later set and advance.
 */
#include "manual_clock.h"

ManualClock::ManualClock(const QDateTime &start)
    : _now(std::make_shared<QDateTime>(start))
{ }

Clock ManualClock::clock() const
{
    return Clock([now = _now] { return *now; });
}

void ManualClock::set(const QDateTime &now)
{
    *_now = now;
}

void ManualClock::advance(std::chrono::milliseconds by)
{
    *_now = _now->addMSecs(by.count());
}

QDateTime ManualClock::now() const
{
    return *_now;
}
