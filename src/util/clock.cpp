/*
 * Every reading calls the stored source; the default one reads the system's local time.
 */
#include "util/clock.h"

Clock::Clock()
    : _source([] { return QDateTime::currentDateTime(); })
{ }

Clock::Clock(Source source)
    : _source(std::move(source))
{ }

QDateTime Clock::now() const
{
    return _source();
}

QDateTime Clock::nowUtc() const
{
    return _source().toUTC();
}
